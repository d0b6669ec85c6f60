/*
 * Assembles the program and runs its document commands. The constructor fills any empty service
 * with a default, then builds the controller model, serial port, link, document and main frame,
 * each of them over the ones before it. It then adds the run-state file, the MQTT publisher and
 * the web service, and binds the frame's document commands. Start opens or creates the document,
 * shows the frame and offers to resume an unclean run; only after that does it begin recording the
 * run state. The destructor ends publishing first and then releases the rest in reverse order. The
 * document itself is only a path: it sets the window title and feeds a recent-file list of up to
 * kRecentFileCount entries kept in the settings.
 */
#include "ui/app/kolvat_app.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/doc/kolvat_doc.h"
#include "core/doc/run_state.h"
#include "core/doc/settings_store.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "core/platform/clock.h"
#include "core/publish/mqtt_service.h"
#include "core/text/format.h"
#include "core/web/web_service.h"
#include "ui/app/command_table.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_convert.h"
#include "ui/platform/qt_keychain_store.h"
#include "ui/platform/qt_settings_backend.h"
#include "ui/platform/qt_user_interface.h"
#include "ui/platform/window_placement.h"
#include "ui/res/command_icons.h"

namespace kolvat {

namespace {

// Set by the latest constructor; a destructor clears it only while it still points at its own
// object.
CKolvatApp* instance = nullptr;

constexpr const char* kDocumentFilter = "Kolvat Files (*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr const char* kAppTitle = "Kolvat1";

}  // namespace

// Keeps the run's state as the document switches things and, with each tick, as publishing goes
// and "last seen running" ages.
class CKolvatApp::RunStateListener : public DocumentListener {
public:
  explicit RunStateListener(CKolvatApp& app) : app_(app) {}
  // Both events rewrite the run-state file, once Start has enabled it.
  void RunningChanged() override { app_.NoteRunState(); }
  void CurrentDataRead(bool) override { app_.NoteRunState(); }

private:
  CKolvatApp& app_;
};

CKolvatApp::CKolvatApp(Services services) : services_(std::move(services)) {
  if (!services_.settings) services_.settings = std::make_unique<QtSettingsBackend>();
  if (!services_.ui) services_.ui = std::make_unique<QtUserInterface>();
  if (!services_.clock) services_.clock = std::make_unique<SystemClock>();
  instance = this;

  // Runs before the frame exists; the menu is built from this list at the end of the constructor,
  // once the frame's actions are there.
  LoadRecentFiles();
  model_ = std::make_unique<ControllerModel>();
  // Each object takes references to those made before it, so this order is required and the
  // destructor releases them in reverse.
  port_ = std::make_unique<CRS>(*services_.settings, *services_.ui);
  link_ = std::make_unique<HRD>(*port_, *model_);
  doc_ = std::make_unique<CKolvatDoc>(*link_, *services_.settings, *services_.ui, *services_.clock);
  frame_ = std::make_unique<CMainFrame>(*doc_, *link_, *port_, *model_, *services_.ui);
  // Boxes and the window title belong to the frame once it exists; the document's first boxes
  // (failed reads at its construction) come before it and have no owner window.
  if (auto* qtUi = dynamic_cast<QtUserInterface*>(services_.ui.get())) qtUi->SetParent(frame_.get());
  // Before the publisher listens: what the store brings back was published in its own run.
  if (!services_.alarmStore.empty()) doc_->OpenAlarmStore(services_.alarmStore);
  // Parented to the frame, so Qt deletes it along with the frame.
  new WindowPlacer(*frame_, frame_.get());
  QObject::connect(frame_.get(), &CMainFrame::fileDropped,
                   [this](const QString& path) { OpenDocument(path.toStdString()); });
  runState_ = std::make_unique<RunStateFile>(
      !services_.runStatePath.empty() ? services_.runStatePath
                                      : DefaultRunStatePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  runListener_ = std::make_unique<RunStateListener>(*this);
  // Forgotten again in the destructor before doc_ is released, so the document never calls a
  // destroyed listener.
  doc_->Changes.Listen(*runListener_);
  mqtt_ =
      std::make_unique<MqttService>(*doc_, *services_.settings, *services_.clock, std::make_unique<QtKeychainStore>());
  frame_->SetMqtt(mqtt_.get());
  web_ = std::make_unique<WebService>(*doc_, *services_.settings, *services_.clock);
  frame_->SetWeb(web_.get());
  HandleAppCommands();
  RebuildRecentFileMenu();
}

std::string CKolvatApp::DefaultAlarmStorePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString() + "/alarms.sqlite";
}

CKolvatApp::~CKolvatApp() {
  // A normal end, also after SIGTERM: the next start has nothing to resume.
  if (runStateKept_) runState_->MarkClean(services_.clock->Now());
  doc_->Changes.Forget(*runListener_);
  // Publishing ends first, with "offline", while the document it listens to still exists.
  frame_->SetWeb(nullptr);
  web_.reset();
  frame_->SetMqtt(nullptr);
  mqtt_.reset();
  frame_.reset();
  doc_.reset();
  link_.reset();
  port_.reset();
  // Writes through services_.settings, which lives until the member destructors run after this
  // body.
  SaveRecentFiles();
  model_.reset();
  // A newer instance set in the meantime is left in place.
  if (instance == this) instance = nullptr;
}

CKolvatApp* CKolvatApp::Instance() { return instance; }

bool CKolvatApp::Start(const std::string& file) {
  if (file.empty()) {
    NewDocument();
  } else if (!OpenDocument(file)) {
    return false;
  }
  frame_->show();
  frame_->resize(760, 560);
  // Comes after resize, so the frame can be fitted to a screen smaller than the requested size.
  PlaceWindow(*frame_, nullptr);  // a small screen or a high scale takes less than 760 x 560
  // Must come before runStateKept_ is set: NoteRunState would otherwise overwrite the last run's
  // state before it is read here.
  OfferResume();
  runStateKept_ = true;
  NoteRunState();
  return true;
}

void CKolvatApp::OfferResume() {
  const kolvat::RunState last = runState_->Last();
  // A clean end, or a state with nothing to resume, asks nothing.
  if (last.clean || !last.Resumable()) return;
  if (!ResumeWithoutAsking() && services_.ui->Question(ResumeQuestion(last, services_.clock->Local(last.seen)),
                                                       UserInterface::Buttons::YesNo) != UserInterface::Answer::Yes)
    return;
  ResumeRun(*doc_, last);
}

void CKolvatApp::NoteRunState() {
  if (!runStateKept_) return;
  // Publishing counts as on only while the publisher exists and reports a state.
  const bool publishing = mqtt_ != nullptr && mqtt_->State().has_value();
  runState_->Note(RunningNow(*doc_, publishing), services_.clock->Now());
}

bool CKolvatApp::ResumeWithoutAsking() const {
  // Only a stored value of 1 turns it on; a missing key or any other value means the question is
  // asked.
  return services_.settings->ReadInt(kResumeSection, kResumeWithoutAskingKey).value_or(0) == 1;
}

void CKolvatApp::ToggleResumeWithoutAsking() {
  const bool on = !ResumeWithoutAsking();
  if (!services_.settings->WriteInt(kResumeSection, kResumeWithoutAskingKey, on ? 1 : 0) ||
      !services_.settings->Flush())
    services_.ui->MessageBox(kSettingsWriteError);
  // The check is read back from the settings, so after a failed write it shows what is stored
  // rather than what was asked for.
  frame_->Action(cmd::kResumeWithoutAsking)->setChecked(ResumeWithoutAsking());
}

void CKolvatApp::HandleAppCommands() {
  using namespace cmd;
  CMainFrame& f = *frame_;
  f.Handle(kNew, [this] { NewDocument(); });
  f.Handle(kOpen, [this] {
    // The dialog opens in the folder of the last document, and cancelling it leaves the document
    // unchanged.
    if (auto path =
            services_.ui->ChooseOpenFile("Открыть", kDocumentFilter, doc_->Folders.LastUsed(FilePurpose::Document)))
      OpenDocument(*path);
  });
  f.Handle(kSave, [this] { SaveDocument(); });
  f.Handle(kSaveAs, [this] { SaveDocumentAs(); });
  f.Handle(kPrintSetup, [this] {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, frame_.get());
    dialog.exec();
  });
  f.Handle(kExit, [this] { frame_->close(); });
  f.Handle(kAbout, [this] { ShowAbout(); });
  f.Handle(kResumeWithoutAsking, [this] { ToggleResumeWithoutAsking(); });
  f.Action(kResumeWithoutAsking)->setChecked(ResumeWithoutAsking());
}

void CKolvatApp::SetDocumentPath(const std::string& path) {
  documentPath_ = path;
  // An empty path gives the title "Untitled - Kolvat1"; otherwise only the file name is shown,
  // without its folder.
  const std::string name = path.empty() ? "Untitled" : std::filesystem::path(path).filename().string();
  frame_->setWindowTitle(ToQt(name + " - " + kAppTitle));
}

void CKolvatApp::NewDocument() { SetDocumentPath({}); }

bool CKolvatApp::OpenDocument(const std::string& path) {
  std::error_code error;
  // The path must name a regular file and open for reading; a directory, a missing file or an
  // unreadable one all give the same message. The error_code overloads keep filesystem errors from
  // throwing.
  std::ifstream in(path, std::ios::binary);
  if (!std::filesystem::is_regular_file(path, error) || !in) {
    services_.ui->MessageBox(Format("Не удалось открыть файл %s", path));
    return false;
  }
  // Stored in absolute form, so a recent-file entry still opens after the working directory
  // changes.
  SetDocumentPath(std::filesystem::absolute(path, error).string());
  AddRecentFile(documentPath_);
  doc_->Folders.Used(FilePurpose::Document, documentPath_);
  return true;
}

bool CKolvatApp::SaveDocument() {
  if (documentPath_.empty()) return SaveDocumentAs();
  // Nothing is written, and a file that is already there keeps its contents.
  std::ofstream out(documentPath_, std::ios::binary | std::ios::app);
  if (!out) {
    services_.ui->MessageBox(Format("Не удалось сохранить файл %s", documentPath_));
    return false;
  }
  AddRecentFile(documentPath_);
  doc_->Folders.Used(FilePurpose::Document, documentPath_);
  return true;
}

bool CKolvatApp::SaveDocumentAs() {
  const UserInterface::SaveFileRequest request{
      .title = "Сохранить как",
      .defaultExtension = "txt",
      .initialName = documentPath_.empty() ? "Untitled" : std::filesystem::path(documentPath_).filename().string(),
      .filter = kDocumentFilter,
      .existing = UserInterface::ExistingFile::ConfirmReplace,
      .folder = doc_->Folders.LastUsed(FilePurpose::Document),
  };
  const std::optional<std::string> path = services_.ui->ChooseSaveFile(request);
  if (!path) return false;
  // The chosen path is set before saving, so SaveDocument sees a non-empty path and does not loop
  // back here; a cancelled dialog leaves the path unchanged.
  SetDocumentPath(*path);
  return SaveDocument();
}

void CKolvatApp::ShowAbout() {
  QDialog box(frame_.get());
  box.setObjectName(QStringLiteral("100"));
  box.setWindowTitle(QStringLiteral("About Kolvat1"));
  auto* icon = new QLabel(&box);
  icon->setPixmap(ApplicationIcon().pixmap(QSize(32, 32), box.devicePixelRatioF()));
  auto* text = new QLabel(QStringLiteral("Kolvat1 Version 1.0"), &box);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(icon);
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(&box);
  layout->addLayout(row);
  layout->addWidget(buttons);
  box.exec();
}

void CKolvatApp::LoadRecentFiles() {
  recentFiles_.clear();
  // Reads the keys File1 to File16; missing or empty entries are skipped, so the list closes up
  // any gaps.
  for (int i = 1; i <= kRecentFileCount; ++i) {
    auto name = services_.settings->ReadString(kRecentFileSection, Format("File%d", i));
    if (name && !name->empty()) recentFiles_.push_back(*name);
  }
}

void CKolvatApp::SaveRecentFiles() {
  // Writes all sixteen keys and blanks the ones past the list's end, so entries left from a longer
  // list do not come back at the next start.
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const std::size_t n = static_cast<std::size_t>(i - 1);
    services_.settings->WriteString(kRecentFileSection, Format("File%d", i),
                                    n < recentFiles_.size() ? recentFiles_[n] : std::string());
  }
  services_.settings->Flush();
}

void CKolvatApp::AddRecentFile(const std::string& path) {
  // Moves the path to the front without duplicating it: with [a, b, c], adding b gives [b, a, c];
  // a seventeenth distinct path drops the oldest entry.
  recentFiles_.erase(std::remove(recentFiles_.begin(), recentFiles_.end(), path), recentFiles_.end());
  recentFiles_.insert(recentFiles_.begin(), path);
  if (recentFiles_.size() > static_cast<std::size_t>(kRecentFileCount)) recentFiles_.resize(kRecentFileCount);
  RebuildRecentFileMenu();
}

// The list stands in the File menu where its greyed placeholder is while it is empty.
void CKolvatApp::RebuildRecentFileMenu() {
  QAction* placeholder = frame_->Action(cmd::kRecentFile);
  // Removes the entries built by the previous call, found by their shared object name, before the
  // list is rebuilt.
  for (QObject* o : frame_->findChildren<QAction*>(QStringLiteral("RecentFile"))) delete o;
  placeholder->setVisible(recentFiles_.empty());
  placeholder->setEnabled(false);
  QMenu* menu = nullptr;
  // The entries are inserted into whichever menu holds the placeholder; if the placeholder is in
  // no menu, the list is not shown.
  for (QObject* o : placeholder->associatedObjects())
    if ((menu = qobject_cast<QMenu*>(o)) != nullptr) break;
  if (menu == nullptr) return;
  for (std::size_t i = 0; i < recentFiles_.size(); ++i) {
    // Copied into the lambda, so each entry still opens its own path after the list is reordered
    // or trimmed.
    const std::string path = recentFiles_[i];
    auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(ToQt(path)), frame_.get());
    entry->setObjectName(QStringLiteral("RecentFile"));
    // Each entry carries the placeholder's command id plus its index in the list, 0 for the
    // newest.
    entry->setData(cmd::kRecentFile + static_cast<int>(i));
    entry->setStatusTip(QStringLiteral("Open this document"));
    QObject::connect(entry, &QAction::triggered, frame_.get(), [this, path] { OpenDocument(path); });
    menu->insertAction(placeholder, entry);
  }
}

}  // namespace kolvat
