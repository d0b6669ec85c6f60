#pragma once
#include <QIcon>
namespace kolvat {
QIcon CommandIcon(int commandId);
QIcon ApplicationIcon();
}
