#pragma once

#include <QDialog>

#include <future>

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

// "Публикация MQTT": the switch, the broker, the station and the TLS files of the live-data
// publisher, edited on a copy. "Проверить" connects once with what the fields say, off the user
// interface thread, and tells what happened below the fields.
class MqttSettingsDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kProbeTimeout{5000};

  MqttSettingsDialog(const MqttSettings& settings, UserInterface& ui, QWidget* parent = nullptr);
  ~MqttSettingsDialog() override;

  // The fields as settings, sanitised.
  MqttSettings Result() const;
  // What the last check said; "" before one.
  QString ProbeText() const;
  bool ProbeRunning() const { return probe_.valid(); }

private:
  void StartProbe();
  void PollProbe();
  QLineEdit* PathRow(const QString& label, const QString& filter, QFormLayout* form);

  UserInterface& ui_;
  QCheckBox* enabled_ = nullptr;
  QLineEdit* host_ = nullptr;
  QSpinBox* port_ = nullptr;
  QLineEdit* station_ = nullptr;
  QLineEdit* caFile_ = nullptr;
  QLineEdit* certFile_ = nullptr;
  QLineEdit* keyFile_ = nullptr;
  QPushButton* check_ = nullptr;
  QLabel* probeText_ = nullptr;
  QTimer* poll_ = nullptr;
  std::future<MqttProbeResult> probe_;
};

}  // namespace kolvat
