#include "ui/app/kolvat_app.h"

#include "core/doc/kolvat_doc.h"
#include "core/link/controller_model.h"
#include "core/link/hrd.h"
#include "core/link/serial_port.h"
#include "core/platform/clock.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"
#include "ui/platform/qt_user_interface.h"

namespace kolvat {

namespace {
CKolvatApp* instance = nullptr;
}  // namespace

CKolvatApp::CKolvatApp(Services services) : services_(std::move(services)) {
  if (!services_.settings) services_.settings = std::make_unique<QtSettingsBackend>();
  if (!services_.ui) services_.ui = std::make_unique<QtUserInterface>();
  if (!services_.clock) services_.clock = std::make_unique<SystemClock>();
  instance = this;

  model_ = std::make_unique<ControllerModel>();
  port_ = std::make_unique<CRS>(*services_.settings, *services_.ui);
  link_ = std::make_unique<HRD>(*port_, *model_);
  doc_ = std::make_unique<CKolvatDoc>(*link_, *services_.settings, *services_.ui, *services_.clock);
  frame_ = std::make_unique<CMainFrame>();
  // Boxes and the window title belong to the frame once it exists; the document's first boxes
  // (failed reads at its construction) come before it and have no owner window.
  if (auto* qtUi = dynamic_cast<QtUserInterface*>(services_.ui.get())) qtUi->SetParent(frame_.get());
}

CKolvatApp::~CKolvatApp() {
  frame_.reset();
  doc_.reset();
  link_.reset();
  port_.reset();
  model_.reset();
  if (instance == this) instance = nullptr;
}

CKolvatApp* CKolvatApp::Instance() { return instance; }

}  // namespace kolvat
