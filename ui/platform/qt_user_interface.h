#pragma once

#include <QFileIconProvider>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QFileDialog;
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

// Places a top-level window so that it is centred on over's window, inside the free area of that
// window's screen (PlaceWindow).
void CentreOver(QWidget& window, const QWidget* over);

// Icons and type names of a file dialog's entries from their names and kinds alone. Qt's own
// provider guesses a file's type from its first bytes, and reading a FIFO, a device or a kernel
// file such as /proc/kmsg can block for ever, on the thread that also runs the acquisition timer.
// Every entry gets a null icon, so the model shows the style's folder or file icon instead.
class NameOnlyIconProvider : public QFileIconProvider {
public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  // "Папка", "Файл TXT" (the suffix), "Файл" without one, "Особый файл" for a FIFO, a device or
  // a socket.
  QString type(const QFileInfo& info) const override;
};

// The core's requests answered with Qt: dialogs over the main window, its status bar, the
// application's override cursor.
class QtUserInterface : public UserInterface {
public:
  explicit QtUserInterface(QWidget* parent = nullptr);

  // The window the dialogs belong to and whose title SetMainTitle changes. A title set before
  // the window exists is applied when it is given.
  void SetParent(QWidget* parent);
  // The folder a file dialog opens in when its purpose has none yet; at first the user's
  // documents folder.
  void SetDocumentsFolder(const QString& folder) { documents_ = folder; }

  void MessageBox(std::string_view text) override;
  Answer Question(std::string_view text, Buttons buttons) override;
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override;
  std::optional<std::string> ChooseOpenFile(std::string_view title, std::string_view filter,
                                            std::string_view folder) override;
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
  // StartFolder of a request's folder, with the documents and the home folder behind it.
  QString StartFolderOf(std::string_view folder) const;
  // Qt's own file dialog with the filter, never reading the files it lists.
  void PrepareFileDialog(QFileDialog& dialog, std::string_view filter);

  QPointer<QWidget> parent_;
  std::optional<QString> title_;
  QString documents_;
  NameOnlyIconProvider icons_;
};

}  // namespace kolvat
