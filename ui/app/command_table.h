#pragma once

#include <span>
#include <string_view>

// The program's commands as the menus, the tool bars and the accelerators show them: one table
// drives all three. Ids are the numbers the system knows its commands by.
namespace kolvat {

namespace cmd {
// Framework commands
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kRecentFile = 57616;  // first entry of the recent-file list, 16 in all
inline constexpr int kRecentFileCount = 16;
inline constexpr int kExit = 57665;
inline constexpr int kUndo = 57643;
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kSplit = 57653;
inline constexpr int kAbout = 57664;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
// The program's own
inline constexpr int kSetCom = 32771;
inline constexpr int kTestRs = 32772;
inline constexpr int kTestReadCurData = 32773;
inline constexpr int kTestRdCurRegimData = 32774;
inline constexpr int kTestRdEepRegNum = 32775;
inline constexpr int kTestRdEepParams = 32776;
inline constexpr int kModelStates = 32813;      // the built-in controller's alarm and signal states
inline constexpr int kModelLinkFaults = 32840;  // the built-in controller's failing link operations
inline constexpr int kRegimeSettings = 32777;
inline constexpr int kReadAll = 32786;
inline constexpr int kReadData = 32787;
inline constexpr int kReadParams = 32788;
inline constexpr int kReadRegimParams = 32789;
inline constexpr int kWriteParams = 32790;
inline constexpr int kWriteRegim = 32791;
inline constexpr int kAdcSettings = 32792;
inline constexpr int kNamesSettings = 32793;
inline constexpr int kColumnSettings = 32794;
inline constexpr int kViewParamsSettings = 32795;
inline constexpr int kResetData = 32796;
inline constexpr int kKeepEndVisible = 32797;
inline constexpr int kMonitoring = 32798;
inline constexpr int kCommandLog = 32799;
inline constexpr int kExtendedRecording = 32800;
inline constexpr int kGraphSettings = 32801;
inline constexpr int kGrid = 32802;
inline constexpr int kZoomInX = 32803;
inline constexpr int kZoomOutX = 32804;
inline constexpr int kZoomInY = 32805;
inline constexpr int kZoomOutY = 32806;
inline constexpr int kAutoScaleX = 32807;
inline constexpr int kAutoShiftX = 32808;
inline constexpr int kAutoScaleY = 32811;
inline constexpr int kSoundOnLinkError = 32812;
inline constexpr int kCommandMarks = 32814;
inline constexpr int kSaveRegimesToFile = 32815;
inline constexpr int kLoadRegimesFromFile = 32816;
inline constexpr int kOpenDataFile = 32817;
inline constexpr int kAlarmJournal = 32818;
inline constexpr int kAlarmSound = 32819;
inline constexpr int kSaveGraphImage = 32820;
inline constexpr int kCopyGraphImage = 32821;
inline constexpr int kHoverValues = 32822;
inline constexpr int kMqttSettings = 32823;
inline constexpr int kResumeWithoutAsking = 32841;  // resume after an unclean end without the question
inline constexpr int kWebView = 32830;
}  // namespace cmd

struct Command {
  int id;
  const char* text;       // menu text with its "&" mnemonic, without the shortcut
  const char* prompt;     // shown in the message line while the item or button is highlighted
  const char* shortcuts;  // "Ctrl+Z;Alt+Backspace": the first is shown in the menu; "" for none
  bool checkable;
};

// Separators in menu and tool-bar layouts.
inline constexpr int kSeparator = 0;

// An entry of the menu bar: a drop-down menu of items, or a command standing on the bar itself.
struct MenuBarEntry {
  const char* title;           // the menu's title; null for a command on the bar
  std::span<const int> items;  // ids and kSeparator; the command's id alone for a bar command
};

std::span<const Command> Commands();
// The command of an id, or null.
const Command* FindCommand(int id);
std::span<const MenuBarEntry> MenuBar();
std::span<const int> MainToolBarButtons();

// Text of the monitoring command on the menu bar, named by what it will do next.
inline constexpr const char* kMonitoringStartText = "СтартМон.";
inline constexpr const char* kMonitoringStopText = "СтопМон. ";

}  // namespace kolvat
