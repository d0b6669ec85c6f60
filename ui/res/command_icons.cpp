#include "ui/res/command_icons.h"
namespace kolvat {
QIcon CommandIcon(int) { return {}; }
QIcon ApplicationIcon() { return {}; }
}
