#pragma once

class QAction;
class QLabel;
class QObject;
class QStatusBar;
class QToolBar;

// Pieces the main window and the data file viewer build the same way.
namespace kolvat {

struct Command;

// The graph readout panes' sizing texts.
inline constexpr const char* kReadoutXSizing = "X=000000";
inline constexpr const char* kReadoutYSizing = "Y=0000.00";

// The action of a command as the command table describes it: its text, its prompt as status and
// tool tip, its shortcuts, its icon (on tool bars, not in menus), checkable or not, and its id as
// object name and data. Enabled; triggering it does nothing until connected.
QAction* MakeCommandAction(const Command& command, QObject* parent);

// A checkable button of a tool bar toggled without a click (an accessibility action toggles the
// button, not its action) triggers its action, so the command runs or refuses as for a click.
// Called once the bar holds its actions.
void TriggerActionsWhenToggled(QToolBar& bar);

// A sunken pane at the right of the status bar, wide enough for sizingText, text centred.
QLabel* AddStatusPane(QStatusBar& bar, const char* sizingText);

}  // namespace kolvat
