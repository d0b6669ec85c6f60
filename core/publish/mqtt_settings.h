#pragma once

#include <string>
#include <string_view>

namespace kolvat {

class SettingsBackend;

// Where the column's live data goes over MQTT: the section "MQTT" of the settings store. No
// password is kept: the broker knows the program by its client certificate, or not at all.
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

// The section as stored, sanitised; missing keys take their defaults.
MqttSettings LoadMqttSettings(SettingsBackend& backend);
// False when a write failed.
bool SaveMqttSettings(SettingsBackend& backend, const MqttSettings& s);

// "kolvat1/<station>/<leaf>".
std::string MqttTopic(std::string_view station, std::string_view leaf);

}  // namespace kolvat
