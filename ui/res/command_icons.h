#pragma once

#include <QIcon>

namespace kolvat {

// The main tool bar's pictogram for a command id (file, transfer and graph commands), drawn in
// code at whatever size and pixel ratio is asked. New, Open and Save take the desktop theme's
// pictures where the theme has them. Any other id gives a null icon.
QIcon CommandIcon(int commandId);

// The program's own icon, a distillation column, for the window and the About box.
QIcon ApplicationIcon();

}  // namespace kolvat
