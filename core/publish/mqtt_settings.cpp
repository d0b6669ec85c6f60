/*
 * Converts the "MQTT" section of the settings store to and from MqttSettings, and cleans up values
 * that come from outside. LoadMqttSettings reads three integer keys and the text keys listed in
 * kTextKeys, then passes the result through SanitisedMqttSettings. SaveMqttSettings writes the
 * same keys back and never the password. TopicSafeStation and DefaultStation make the station
 * usable as one topic level, and MqttTopic builds topics under it.
 */
#include "core/publish/mqtt_settings.h"

#include <unistd.h>

#include <array>

#include "core/platform/settings_backend.h"

namespace kolvat {

namespace {

constexpr const char* kKeyEnabled = "Enabled";
constexpr const char* kKeyHost = "Host";
constexpr const char* kKeyPort = "Port";
constexpr const char* kKeyStation = "Station";
constexpr const char* kKeyCaFile = "CaFile";
constexpr const char* kKeyCertFile = "CertFile";
constexpr const char* kKeyKeyFile = "KeyFile";
constexpr const char* kKeyUser = "User";
constexpr const char* kKeyDiscovery = "Discovery";

// Blanks and tabs around a text typed into a field or edited by hand in the file.
std::string Trimmed(std::string_view text) {
  // Line ends count as blanks too, so a value with a stray CR from a hand-edited file is trimmed.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The text fields of the section, by key.
struct TextKey {
  const char* key;
  // This is a pointer to member, so Load and Save walk one table and reach the field through
  // s.*field.
  std::string MqttSettings::*field;
};
// The table holds text keys only: Enabled, Port and Discovery are integers handled one by one, and
// the password has no key at all.
constexpr std::array<TextKey, 6> kTextKeys{{
    {kKeyHost, &MqttSettings::host},
    {kKeyStation, &MqttSettings::station},
    {kKeyCaFile, &MqttSettings::caFile},
    {kKeyCertFile, &MqttSettings::certFile},
    {kKeyKeyFile, &MqttSettings::keyFile},
    {kKeyUser, &MqttSettings::user},
}};

}  // namespace

std::string TopicSafeStation(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Separators and wildcards would change the topic's levels, so they are replaced. Bytes from
    // 0x80 up pass unchanged, so multibyte UTF-8 letters survive. For example, "a/b+c" becomes
    // "a_b_c".
    const bool unsafe = c == '/' || c == '+' || c == '#' || u < 0x20 || u == 0x7F;
    out.push_back(unsafe ? '_' : c);
  }
  return out.empty() ? "kolvat1" : out;
}

std::string DefaultStation() {
  std::array<char, 256> name{};
  // The buffer starts zeroed and one byte is held back, so the name stays terminated even if
  // gethostname truncates it. On failure, the empty text gives the fallback station.
  if (::gethostname(name.data(), name.size() - 1) != 0) return TopicSafeStation("");
  return TopicSafeStation(name.data());
}

MqttSettings SanitisedMqttSettings(MqttSettings s) {
  // A stored port can be any int, so 0 or 70000 both become 1883.
  if (s.port < 1 || s.port > 65535) s.port = kMqttDefaultPort;
  s.host = Trimmed(s.host);
  if (s.host.empty()) s.host = "localhost";
  const std::string station = Trimmed(s.station);
  // The station is trimmed first, so a station of blanks only falls back to the host name.
  s.station = station.empty() ? DefaultStation() : TopicSafeStation(station);
  // The password is deliberately left untrimmed, since blanks may belong to it.
  for (std::string* text : {&s.caFile, &s.certFile, &s.keyFile, &s.user}) *text = Trimmed(*text);
  return s;
}

MqttSettings LoadMqttSettings(SettingsBackend& backend) {
  MqttSettings s;
  // Only exactly 1 turns a flag on; any other stored number reads as off.
  if (auto v = backend.ReadInt(kMqttSection, kKeyEnabled)) s.enabled = *v == 1;
  if (auto v = backend.ReadInt(kMqttSection, kKeyPort)) s.port = *v;
  if (auto v = backend.ReadInt(kMqttSection, kKeyDiscovery)) s.discovery = *v == 1;
  for (const TextKey& k : kTextKeys)
    if (auto v = backend.ReadString(kMqttSection, k.key)) s.*k.field = *v;
  return SanitisedMqttSettings(std::move(s));
}

bool SaveMqttSettings(SettingsBackend& backend, const MqttSettings& s) {
  bool ok = backend.WriteInt(kMqttSection, kKeyEnabled, s.enabled ? 1 : 0);
  // The write comes before "&& ok", so one failed write does not skip the writes after it.
  ok = backend.WriteInt(kMqttSection, kKeyPort, s.port) && ok;
  ok = backend.WriteInt(kMqttSection, kKeyDiscovery, s.discovery ? 1 : 0) && ok;
  for (const TextKey& k : kTextKeys) ok = backend.WriteString(kMqttSection, k.key, s.*k.field) && ok;
  // Flush runs even after a failed write.
  return backend.Flush() && ok;
}

std::string MqttTopic(std::string_view station, std::string_view leaf) {
  // No check is made here: MqttTopic("lab", "state") gives "kolvat1/lab/state", so callers pass a
  // station already made topic-safe.
  std::string topic = "kolvat1/";
  topic += station;
  topic += '/';
  topic += leaf;
  return topic;
}

}  // namespace kolvat
