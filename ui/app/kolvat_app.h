#pragma once

#include <memory>

#include "core/platform/clock.h"
#include "core/platform/settings_backend.h"
#include "core/platform/user_interface.h"

namespace kolvat {

class CKolvatDoc;
class CMainFrame;
class CRS;
class ControllerModel;
class HRD;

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
  };

  explicit CKolvatApp(Services services = {});
  ~CKolvatApp();
  CKolvatApp(const CKolvatApp&) = delete;
  CKolvatApp& operator=(const CKolvatApp&) = delete;

  // The application object of this process, or null while none exists.
  static CKolvatApp* Instance();

  ControllerModel& Model() const { return *model_; }
  CRS& Port() const { return *port_; }
  HRD& Link() const { return *link_; }
  CKolvatDoc& Doc() const { return *doc_; }
  CMainFrame& Frame() const { return *frame_; }
  SettingsBackend& Settings() const { return *services_.settings; }
  UserInterface& Ui() const { return *services_.ui; }
  Clock& TimeSource() const { return *services_.clock; }

private:
  Services services_;
  // Members are destroyed in the reverse order of this list.
  std::unique_ptr<ControllerModel> model_;
  std::unique_ptr<CRS> port_;
  std::unique_ptr<HRD> link_;
  std::unique_ptr<CKolvatDoc> doc_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace kolvat
