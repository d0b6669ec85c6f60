#pragma once

#include <QCursor>

#include <memory>
#include <string>
#include <vector>

#include "core/platform/clock.h"
#include "core/platform/settings_backend.h"
#include "core/platform/user_interface.h"

namespace kolvat {

class CKolvatDoc;
class CMainFrame;
class CRS;
class ControllerModel;
class HRD;
class MqttService;
class RunStateFile;
class WebService;

// The program put together in one place. The built-in controller comes first, then the serial
// port, the controller link, the document and the main frame; they go in the reverse order.
// Other code reaches the port and the link through the one application object.
class CKolvatApp {
public:
  // What the program talks to outside itself. Left empty, each is the program's own: the
  // settings under "Velmarsk"/"Kolvat1", Qt dialogs over the main frame, the system clock.
  struct Services {
    std::unique_ptr<SettingsBackend> settings;
    std::unique_ptr<UserInterface> ui;
    std::unique_ptr<Clock> clock;
    // Where the alarm journal and states are kept (an SQLite file); "" keeps them in memory only.
    std::string alarmStore;
    // The file that keeps what runs, for a start after an unclean end; "" is the user's own.
    std::string runStatePath;
  };
  // The alarm store in the user's data folder, as the program itself uses it.
  static std::string DefaultAlarmStorePath();

  // The setting that resumes after an unclean end without the question, for unattended PCs.
  static constexpr const char* kResumeSection = "Settings";
  static constexpr const char* kResumeWithoutAskingKey = "ResumeWithoutAsking";

  static constexpr int kRecentFileCount = 16;
  static constexpr const char* kRecentFileSection = "Recent File List";

  explicit CKolvatApp(Services services = {});
  ~CKolvatApp();
  CKolvatApp(const CKolvatApp&) = delete;
  CKolvatApp& operator=(const CKolvatApp&) = delete;

  // The application object of this process, or null while none exists.
  static CKolvatApp* Instance();

  // The document named on the command line, or a new one; false when the file cannot be opened,
  // and then the program does not start. After an unclean end it offers to resume what ran.
  bool Start(const std::string& file);
  const RunStateFile& RunFile() const { return *runState_; }

  // The framework's document commands. The document has no content of its own: opening checks
  // that the file can be read and names the document after it; saving writes nothing into it.
  void NewDocument();
  bool OpenDocument(const std::string& path);
  bool SaveDocument();
  bool SaveDocumentAs();
  void ShowAbout();
  const std::string& DocumentPath() const { return documentPath_; }
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }

  ControllerModel& Model() const { return *model_; }
  CRS& Port() const { return *port_; }
  HRD& Link() const { return *link_; }
  CKolvatDoc& Doc() const { return *doc_; }
  CMainFrame& Frame() const { return *frame_; }
  MqttService& Mqtt() const { return *mqtt_; }
  SettingsBackend& Settings() const { return *services_.settings; }
  UserInterface& Ui() const { return *services_.ui; }
  Clock& TimeSource() const { return *services_.clock; }
  // The graph view shows the cross over its plot and the arrow elsewhere.
  const QCursor& ArrowCursor() const { return arrowCursor_; }
  const QCursor& CrossCursor() const { return crossCursor_; }

private:
  void HandleAppCommands();
  void LoadRecentFiles();
  void SaveRecentFiles();
  void AddRecentFile(const std::string& path);
  void RebuildRecentFileMenu();
  void SetDocumentPath(const std::string& path);
  void OfferResume();
  void NoteRunState();
  bool ResumeWithoutAsking() const;
  void ToggleResumeWithoutAsking();
  class RunStateListener;

  Services services_;
  std::vector<std::string> recentFiles_;
  std::string documentPath_;
  std::unique_ptr<ControllerModel> model_;
  std::unique_ptr<CRS> port_;
  std::unique_ptr<HRD> link_;
  QCursor arrowCursor_{Qt::ArrowCursor};
  QCursor crossCursor_{Qt::CrossCursor};
  std::unique_ptr<CKolvatDoc> doc_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<MqttService> mqtt_;  // the live-data publisher, listening after the frame's views
  std::unique_ptr<RunStateFile> runState_;
  std::unique_ptr<RunStateListener> runListener_;
  bool runStateKept_ = false;        // from the start's question on: before it, the last run's state stands
  std::unique_ptr<WebService> web_;  // the web view for phones, listening after the publisher
};

}  // namespace kolvat
