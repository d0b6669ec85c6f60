#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/publish/mqtt_publisher.h"
#include "core/publish/mqtt_settings.h"

namespace kolvat {

class CKolvatDoc;
class Clock;
class SettingsBackend;

// The status bar's words for the link.
std::string MqttStateText(MqttLinkState state);

// Publishing as the program runs it: the settings of the section "MQTT", and while they say so,
// a publisher with the document's feed listening to the document (after every other listener).
class MqttService {
public:
  // Loads the settings and starts publishing when they switch it on.
  MqttService(CKolvatDoc& doc, SettingsBackend& backend, Clock& clock);
  ~MqttService();
  MqttService(const MqttService&) = delete;
  MqttService& operator=(const MqttService&) = delete;

  const MqttSettings& Settings() const { return settings_; }
  // Stores the settings (sanitised) and publishes by them from now on, after a clean end of the
  // last connection. False when they could not be stored; they are used all the same.
  bool Apply(const MqttSettings& settings);

  // Nothing while publishing is off.
  std::optional<MqttLinkState> State() const;
  // "MQTT: ..." for the status bar; "" while publishing is off.
  std::string StatusText() const;
  // The reason of the last failure and the messages lost, for the pane's tool tip.
  std::string Details() const;

private:
  void Start();
  void Stop();

  CKolvatDoc& doc_;
  SettingsBackend& backend_;
  Clock& clock_;
  MqttSettings settings_;
  std::unique_ptr<MqttPublisher> publisher_;
  std::unique_ptr<MqttFeed> feed_;
};

}  // namespace kolvat
