#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/doc/kolvat_doc.h"
#include "tests/support/doc_fakes.h"
#include "ui/app/kolvat_app.h"
#include "ui/app/main_frame.h"
#include "ui/platform/qt_settings_backend.h"

namespace kolvat::test {

// The program's object graph with scripted prompts, a still clock and a settings file of its own.
struct TestApp {
  QTemporaryDir dir;
  FakeUi* ui = nullptr;
  FakeClock* clock = nullptr;
  std::unique_ptr<CKolvatApp> app;

  explicit TestApp(const QByteArray& settingsText = {}) {
    const QString path = dir.filePath(QStringLiteral("Kolvat1.ini"));
    if (!settingsText.isEmpty()) {
      QFile f(path);
      if (f.open(QIODevice::WriteOnly)) f.write(settingsText);
    }
    auto fakeUi = std::make_unique<FakeUi>();
    auto fakeClock = std::make_unique<FakeClock>();
    ui = fakeUi.get();
    clock = fakeClock.get();
    CKolvatApp::Services services;
    auto settings = std::make_unique<QtSettingsBackend>(path, QSettings::IniFormat);
    // "COM0" names no device: the program's serial port opens nothing of the machine's.
    settings->WriteInt("RS-232", "ComPortNumber", 0);
    services.settings = std::move(settings);
    services.ui = std::move(fakeUi);
    services.clock = std::move(fakeClock);
    services.runStatePath = dir.filePath(QStringLiteral("run-state")).toStdString();
    app = std::make_unique<CKolvatApp>(std::move(services));
  }
  CMainFrame& Frame() const { return app->Frame(); }
  CKolvatDoc& Doc() const { return app->Doc(); }
  void Trigger(int id) const { Frame().Action(id)->trigger(); }
  void Tick() const {
    ++clock->now;
    Frame().OnTimer();
  }
};

// Runs act on the modal dialog the next command opens, once it is shown.
inline void OnNextDialog(std::function<void(QDialog&)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) act(*dialog);
  });
}

}  // namespace kolvat::test
