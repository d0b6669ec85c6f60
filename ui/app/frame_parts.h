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

// A checkable button of a tool bar toggled without a click (the accessibility action toggles the
// button, which only sets its action's check) triggers its action once control returns to the
// event loop, so the command runs or refuses as for a click. Called once the bar holds its
// actions.
void TriggerActionsWhenToggled(QToolBar& bar);

// While one lives, the checks set on actions are the program's own, showing the document's
// state: nothing to trigger.
class ProgramSetsChecks {
public:
  ProgramSetsChecks() { ++depth_; }
  ~ProgramSetsChecks() { --depth_; }
  ProgramSetsChecks(const ProgramSetsChecks&) = delete;
  ProgramSetsChecks& operator=(const ProgramSetsChecks&) = delete;
  static bool Active() { return depth_ > 0; }

private:
  static inline int depth_ = 0;
};

// How a status pane gives way when the bar is short: never (clocks, readouts), or down to a few
// characters with its text cut by an ellipsis, whole in its tool tip (the longer panes).
enum class PaneFit { Whole, Shrinks };

// A sunken pane at the right of the status bar, wide enough for sizingText, text centred.
QLabel* AddStatusPane(QStatusBar& bar, const char* sizingText, PaneFit fit = PaneFit::Whole);

// Keeps room for sizingText in the message line at the left of the bar, so that the panes at its
// right never squeeze the message to nothing. Add it before the panes.
void ReserveMessageRoom(QStatusBar& bar, const char* sizingText);

}  // namespace kolvat
