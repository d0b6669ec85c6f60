/*
 * Runs the MQTT publication while the program is open. It holds the settings loaded from the
 * backend, a publisher built from them, and a feed that passes the document's changes to that
 * publisher. Every change of settings or password goes through Stop and then Start. This way the
 * feed stops listening before the publisher it writes to is destroyed, and a new pair is built
 * only while the settings are enabled. The keyring is read once in the constructor and written on
 * each Apply. Its callbacks update keyringAvailable_ and may restart publishing with the password
 * found.
 */
#include "core/publish/mqtt_service.h"

#include "core/doc/kolvat_doc.h"
#include "core/platform/secret_store.h"
#include "core/publish/ha_discovery.h"

namespace kolvat {

std::string MqttStateText(MqttLinkState state) {
  switch (state) {
    case MqttLinkState::Connected: return "MQTT: подключено";
    case MqttLinkState::Connecting: return "MQTT: подключение...";
    case MqttLinkState::NoConnection: break;
  }
  // NoConnection, and any value outside the enum, falls through to this text.
  return "MQTT: нет связи";
}

MqttService::MqttService(CKolvatDoc& doc, SettingsBackend& backend, Clock& clock, std::unique_ptr<SecretStore> secrets)
    : doc_(doc), backend_(backend), clock_(clock), settings_(LoadMqttSettings(backend)), secrets_(std::move(secrets)) {
  keyringAvailable_ = secrets_ != nullptr;
  // Publishing starts at once without a password. A password the keyring answers with later
  // restarts it through SetPassword.
  Start(false);
  if (secrets_ && !settings_.user.empty()) {
    secrets_->Read(
        PasswordKey(settings_), [this, key = PasswordKey(settings_)](SecretStore::Outcome o, std::string pw) {
          // Any outcome other than NoKeyring counts as the keyring answering, even when no entry
          // was found.
          keyringAvailable_ = o != SecretStore::Outcome::NoKeyring;
          // Settings changed meanwhile keep their own password.
          if (o == SecretStore::Outcome::Found && key == PasswordKey(settings_) && settings_.password.empty())
            SetPassword(pw);
        });
  }
}

std::string MqttService::PasswordKey(const MqttSettings& s) {
  // The key changes whenever user, host or port changes, so each login keeps its own entry. For
  // example, user "op" on localhost at port 1883 gives "mqtt:op@localhost:1883".
  return "mqtt:" + s.user + "@" + s.host + ":" + std::to_string(s.port);
}

MqttService::~MqttService() { Stop(); }

bool MqttService::Apply(const MqttSettings& settings) {
  // This is taken before settings_ is replaced. Removal configs go out only when discovery was on
  // and is now off, and only if the new settings are enabled, since Start returns early otherwise.
  const bool discoveryWasOn = settings_.enabled && settings_.discovery;
  // Stopping first keeps the old publisher and feed from running under the new settings.
  Stop();
  settings_ = SanitisedMqttSettings(settings);
  const bool saved = SaveMqttSettings(backend_, settings_);
  // The password is written under the key of the new settings. A failed write marks the keyring
  // unavailable.
  if (secrets_ && !settings_.user.empty())
    secrets_->Write(PasswordKey(settings_), settings_.password, [this](bool stored) { keyringAvailable_ = stored; });
  Start(discoveryWasOn && !settings_.discovery);
  return saved;
}

void MqttService::SetPassword(const std::string& password) {
  // An unchanged password keeps the current connection instead of reconnecting.
  if (password == settings_.password) return;
  Stop();
  settings_.password = password;
  Start(false);
}

void MqttService::Start(bool removeDiscovery) {
  if (!settings_.enabled) return;
  publisher_ = std::make_unique<MqttPublisher>(settings_);
  // Each removal topic is published with a payload function that always gives an empty string.
  if (removeDiscovery)
    for (DiscoveryConfig& c : HomeAssistantRemovals(settings_.station))
      publisher_->PublishState({std::move(c.topic), [](std::uint64_t) { return std::string(); }, 1, true});
  // The feed refers to the publisher, so the publisher must outlive it. Stop resets feed_ before
  // publisher_.
  feed_ = std::make_unique<MqttFeed>(doc_, clock_, *publisher_, settings_.station, settings_.discovery);
  doc_.Changes.Listen(*feed_);
}

void MqttService::Stop() {
  // The feed is forgotten before it is destroyed, so the document never calls a feed that no
  // longer exists.
  if (feed_) doc_.Changes.Forget(*feed_);
  feed_.reset();
  publisher_.reset();
}

std::optional<MqttLinkState> MqttService::State() const {
  // No publisher means the settings leave publishing off.
  if (!publisher_) return std::nullopt;
  return publisher_->State();
}

std::string MqttService::StatusText() const {
  const auto state = State();
  return state ? MqttStateText(*state) : std::string();
}

std::string MqttService::Details() const {
  if (!publisher_) return {};
  const std::string broker = settings_.host + ":" + std::to_string(settings_.port);
  std::string text = "Брокер " + broker + ", станция " + settings_.station;
  if (const std::string error = publisher_->LastError(); !error.empty()) text += "\n" + error;
  const MqttCounters c = publisher_->Counters();
  text += "\nОтправлено сообщений: " + std::to_string(c.sent);
  // The lost count adds events and snapshots, and events are also shown on their own.
  text += "\nПотеряно сообщений: " + std::to_string(c.droppedEvents + c.droppedSnapshots) +
          " (событий: " + std::to_string(c.droppedEvents) + ")";
  text += "\nВ очереди: " + std::to_string(c.queuedEvents + c.queuedSnapshots);
  return text;
}

}  // namespace kolvat
