#pragma once

#include <QIcon>

namespace kolvat {

// The main tool bar's pictogram for a command id (file, transfer and graph commands), drawn in
// code at whatever size and pixel ratio is asked. New, Open and Save take the desktop theme's
// pictures where the theme has them. Any other id gives a null icon.
QIcon CommandIcon(int commandId);
// The drawn pictogram alone, without asking the desktop theme: looking the theme up costs
// milliseconds, so the window shows these first and takes the theme's after its first frame.
QIcon DrawnCommandIcon(int commandId);
// CommandIcon where the theme has a picture for the command; a null icon otherwise.
QIcon ThemedCommandIcon(int commandId);

// The program's own icon, a distillation column, for the window and the About box.
QIcon ApplicationIcon();

}  // namespace kolvat
