#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

#include "core/publish/mqtt_publisher.h"
#include "core/publish/mqtt_settings.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace kolvat {

class UserInterface;

// "Публикация MQTT": the switch, the broker, the station, the login, the TLS files and Home
// Assistant's discovery, edited on a copy. OK refuses what cannot work (a port out of range, a
// station with control characters, a TLS file that cannot be read) with a message, as the other
// dialogs refuse a value. "Проверить" connects once with what the fields say, off the user
// interface thread, and tells what happened below the fields; closing the dialog never waits
// for it.
class MqttSettingsDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kProbeTimeout{5000};

  // keyringAvailable: whether the desktop's keyring answered, which the dialog tells the user.
  MqttSettingsDialog(const MqttSettings& settings, UserInterface& ui, bool keyringAvailable = true,
                     QWidget* parent = nullptr);
  ~MqttSettingsDialog() override;

  // The fields as settings, sanitised (the password included).
  MqttSettings Result() const;
  // Why the fields cannot be taken, the field concerned focused; nothing when they can.
  std::optional<std::string> Refusal();
  // What the last check said; "" before one.
  QString ProbeText() const;
  bool ProbeRunning() const { return probe_ != nullptr; }

private:
  void TryAccept();
  void StartProbe();
  void PollProbe();
  QLineEdit* PathRow(const QString& label, const QString& filter, QFormLayout* form);

  UserInterface& ui_;
  QCheckBox* enabled_ = nullptr;
  QLineEdit* host_ = nullptr;
  QSpinBox* port_ = nullptr;
  QLineEdit* station_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* caFile_ = nullptr;
  QLineEdit* certFile_ = nullptr;
  QLineEdit* keyFile_ = nullptr;
  QCheckBox* discovery_ = nullptr;
  QPushButton* check_ = nullptr;
  QLabel* probeText_ = nullptr;
  QTimer* poll_ = nullptr;
  std::unique_ptr<MqttProbe> probe_;
};

}  // namespace kolvat
