#pragma once

#include <string>
#include <string_view>

namespace kolvat {

class SettingsBackend;

// Where the column's live data goes over MQTT: the section "MQTT" of the settings store. The
// password is never kept here: it lives in the desktop's keyring (or, without one, in memory for
// the session).
inline constexpr const char* kMqttSection = "MQTT";

inline constexpr int kMqttDefaultPort = 1883;

struct MqttSettings {
  bool enabled = false;
  std::string host = "localhost";
  int port = kMqttDefaultPort;
  std::string station;  // the topic level after "kolvat1/"
  std::string caFile;   // TLS is on when a CA file is named
  std::string certFile;
  std::string keyFile;
  std::string user;        // login by user name and password when not empty
  std::string password;    // never stored with the rest
  bool discovery = false;  // Home Assistant's discovery configs published
  bool operator==(const MqttSettings&) const = default;
};

// A topic level made safe: '/', '+', '#' and control characters become '_', and an empty text
// becomes "kolvat1".
std::string TopicSafeStation(std::string_view text);

// The machine's host name, topic-safe: the station when none is set.
std::string DefaultStation();

// The one place where settings from outside are made usable: a port outside 1..65535 becomes the
// default, the station is made topic-safe (empty: the default station), blanks around the host
// and the paths are dropped and an empty host becomes "localhost".
MqttSettings SanitisedMqttSettings(MqttSettings s);

// The section as stored, sanitised; missing keys take their defaults. The password is left empty.
MqttSettings LoadMqttSettings(SettingsBackend& backend);
// False when a write failed. The password is not written.
bool SaveMqttSettings(SettingsBackend& backend, const MqttSettings& s);

// "kolvat1/<station>/<leaf>".
std::string MqttTopic(std::string_view station, std::string_view leaf);

}  // namespace kolvat
