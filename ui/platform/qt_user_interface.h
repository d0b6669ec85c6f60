#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMainWindow;

#include <optional>
#include <string>
#include <string_view>

#include "core/platform/user_interface.h"

namespace kolvat {

// A save-file filter "Name|pattern|Name|pattern||" as Qt name filters, each "Name (patterns)".
// Patterns separated by ";" become space-separated, and "*.*" becomes "*" so that it also lists
// names without a dot. The dialog hides the appended patterns, so the user sees the names as given.
QStringList NameFiltersFromPipeList(std::string_view filter);

// The core's requests answered with Qt: dialogs over the main window, its status bar, the
// application's override cursor.
class QtUserInterface : public UserInterface {
public:
  explicit QtUserInterface(QWidget* parent = nullptr);

  // The window the dialogs belong to and whose title SetMainTitle changes. A title set before
  // the window exists is applied when it is given.
  void SetParent(QWidget* parent);

  void MessageBox(std::string_view text) override;
  Answer Question(std::string_view text, Buttons buttons) override;
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> ChooseOpenFile(std::string_view title, std::string_view filter) override;
  std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;
  void SetMainTitle(std::string_view title) override;
  // The message line is the main window's status bar message.
  void SetStatusText(std::string_view text) override;
  void SetIdleStatus() override;
  void BeginBusy() override;
  void EndBusy() override;
  void Beep() override;

private:
  QMainWindow* MainWindow() const;

  QPointer<QWidget> parent_;
  std::optional<QString> title_;
};

}  // namespace kolvat
