#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/secret_store.h"
#include "core/publish/mqtt_publisher.h"
#include "core/publish/mqtt_settings.h"

namespace kolvat {

class CKolvatDoc;
class Clock;
class SettingsBackend;

// The status bar's words for the link.
std::string MqttStateText(MqttLinkState state);

// Publishing as the program runs it: the settings of the section "MQTT" (the password comes from
// the keyring, through SetPassword), and while they say so, a publisher with the document's feed
// listening to the document (after every other listener).
class MqttService {
public:
  // Loads the settings and starts publishing when they switch it on; with a user name, asks the
  // keyring for the password (none given: the password lives for the session only).
  MqttService(CKolvatDoc& doc, SettingsBackend& backend, Clock& clock, std::unique_ptr<SecretStore> secrets = nullptr);
  ~MqttService();
  MqttService(const MqttService&) = delete;
  MqttService& operator=(const MqttService&) = delete;

  const MqttSettings& Settings() const { return settings_; }
  // Stores the settings (sanitised; the password in the keyring, or in memory when none answers)
  // and publishes by them from now on, after the last connection's end (at most a second). False
  // when they could not be stored; they are used all the same.
  bool Apply(const MqttSettings& settings);
  // The password found in the keyring for the stored user: publishing starts again with it.
  void SetPassword(const std::string& password);
  // Whether the keyring answered the last time it was asked (true until then).
  bool KeyringAvailable() const { return keyringAvailable_; }
  // The keyring's entry for these settings' login.
  static std::string PasswordKey(const MqttSettings& s);

  // Nothing while publishing is off.
  std::optional<MqttLinkState> State() const;
  // "MQTT: ..." for the status bar; "" while publishing is off.
  std::string StatusText() const;
  // The reason of the last failure and the messages sent and lost, for the pane's tool tip.
  std::string Details() const;

private:
  void Start(bool removeDiscovery);
  void Stop();

  CKolvatDoc& doc_;
  SettingsBackend& backend_;
  Clock& clock_;
  MqttSettings settings_;
  std::unique_ptr<SecretStore> secrets_;
  bool keyringAvailable_ = true;
  std::unique_ptr<MqttPublisher> publisher_;
  std::unique_ptr<MqttFeed> feed_;
};

}  // namespace kolvat
