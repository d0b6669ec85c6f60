#include "ui/platform/qt_user_interface.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>

#include <algorithm>
#include <vector>

#include "core/platform/file_folders.h"
#include "core/text/format.h"
#include "ui/platform/qt_convert.h"
#include "ui/platform/window_placement.h"

namespace kolvat {

namespace {

const QString kBoxTitle = QStringLiteral("Kolvat1");

QString QtPatterns(std::string_view pattern) {
  QStringList out;
  for (const QString& p : ToQt(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = p.trimmed();
    if (trimmed.isEmpty()) continue;
    out << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
  }
  return out.join(QLatin1Char(' '));
}

// A dialog that centres itself on its parent's window once it knows its own size.
template <class Dialog>
class Centred : public Dialog {
public:
  using Dialog::Dialog;

protected:
  void showEvent(QShowEvent* event) override {
    Dialog::showEvent(event);
    if (!event->spontaneous()) CentreOver(*this, this->parentWidget());
  }
};

}  // namespace

void CentreOver(QWidget& window, const QWidget* over) {
  if (over != nullptr) PlaceWindow(window, over);
}

QStringList NameFiltersFromPipeList(std::string_view filter) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= filter.size()) {
    const std::size_t bar = filter.find('|', pos);
    const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
    parts.push_back(filter.substr(pos, end - pos));
    if (bar == std::string_view::npos) break;
    pos = bar + 1;
  }
  QStringList filters;
  // Pairs of name and pattern; an empty name ends the list ("||").
  for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    const QString patterns = QtPatterns(parts[i + 1]);
    if (patterns.isEmpty()) continue;
    filters << ToQt(parts[i]) + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

// The style's folder and file pictures, chosen by kind alone.
QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const { return icon(info.isDir() ? Folder : File); }

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isDir()) return QStringLiteral("Папка");
  if (!info.isFile()) return QStringLiteral("Особый файл");
  const QString suffix = info.suffix();
  return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл ") + suffix.toUpper();
}

QtUserInterface::QtUserInterface(QWidget* parent)
    : parent_(parent), documents_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {}

void QtUserInterface::SetParent(QWidget* parent) {
  parent_ = parent;
  if (parent_ && title_) parent_->window()->setWindowTitle(*title_);
}

void QtUserInterface::MessageBox(std::string_view text) {
  Centred<QMessageBox> box(QMessageBox::Warning, kBoxTitle, ToQt(text), QMessageBox::Ok, parent_);
  box.exec();
}

UserInterface::Answer QtUserInterface::Question(std::string_view text, Buttons buttons) {
  QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
  if (buttons == Buttons::YesNoCancel) shown |= QMessageBox::Cancel;
  Centred<QMessageBox> box(QMessageBox::Question, kBoxTitle, ToQt(text), shown, parent_);
  box.exec();
  // Escape or closing the box counts as the last button: Cancel when there is one, else No.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
  }
}

QString QtUserInterface::StartFolderOf(std::string_view folder) const {
  return ToQt(StartFolder(folder, documents_.toStdString(), QDir::homePath().toStdString()));
}

void QtUserInterface::PrepareFileDialog(QFileDialog& dialog, std::string_view filter) {
  // Qt's own dialog looks and behaves the same on every desktop, and tests can drive it. Its
  // widgets and model exist from here on, so the icon provider below takes effect.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Before the event loop runs: the model looks at the files it lists only from there on.
  dialog.setIconProvider(&icons_);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(NameFiltersFromPipeList(filter));
}

// Each dialog is made in its start folder, so that it never lists the working directory or the
// folder another dialog showed last.
std::optional<std::string> QtUserInterface::ChooseSaveFile(const SaveFileRequest& request) {
  Centred<QFileDialog> dialog(parent_, ToQt(request.title), StartFolderOf(request.folder));
  PrepareFileDialog(dialog, request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(ToQt(request.defaultExtension));
  // Only the name: a folder in it would take the dialog there.
  dialog.selectFile(QFileInfo(ToQt(request.initialName)).fileName());
  const bool append = request.existing == ExistingFile::ConfirmAppend;
  // Appending asks its own question below; Qt's would speak of replacing the file.
  if (append) dialog.setOption(QFileDialog::DontConfirmOverwrite);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  const std::string path = files.first().toStdString();
  if (append && QFileInfo::exists(files.first()) &&
      Question(Format("Файл %s уже существует. Продолжить запись в конец файла?", path), Buttons::YesNo) !=
          Answer::Yes) {
    return std::nullopt;
  }
  return path;
}

std::optional<std::string> QtUserInterface::ChooseOpenFile(std::string_view title, std::string_view filter,
                                                           std::string_view folder) {
  Centred<QFileDialog> dialog(parent_, ToQt(title), StartFolderOf(folder));
  PrepareFileDialog(dialog, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
}

std::optional<std::uint32_t> QtUserInterface::ChooseColour(std::uint32_t initial) {
  Centred<QColorDialog> dialog(ToQColor(initial), parent_);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQColor(dialog.selectedColor());
}

void QtUserInterface::SetMainTitle(std::string_view title) {
  title_ = ToQt(title);
  if (parent_) parent_->window()->setWindowTitle(*title_);
}

QMainWindow* QtUserInterface::MainWindow() const {
  return parent_ ? qobject_cast<QMainWindow*>(parent_->window()) : nullptr;
}

void QtUserInterface::SetStatusText(std::string_view text) {
  if (QMainWindow* w = MainWindow()) w->statusBar()->showMessage(ToQt(text));
}

void QtUserInterface::SetIdleStatus() { SetStatusText(kIdleStatusText); }

void QtUserInterface::BeginBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtUserInterface::EndBusy() { QApplication::restoreOverrideCursor(); }

void QtUserInterface::Beep() { QApplication::beep(); }

}  // namespace kolvat
