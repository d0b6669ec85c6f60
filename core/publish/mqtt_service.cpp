#include "core/publish/mqtt_service.h"

#include "core/doc/kolvat_doc.h"

namespace kolvat {

std::string MqttStateText(MqttLinkState state) {
  switch (state) {
    case MqttLinkState::Connected: return "MQTT: подключено";
    case MqttLinkState::Connecting: return "MQTT: подключение...";
    case MqttLinkState::NoConnection: break;
  }
  return "MQTT: нет связи";
}

MqttService::MqttService(CKolvatDoc& doc, SettingsBackend& backend, Clock& clock)
    : doc_(doc), backend_(backend), clock_(clock), settings_(LoadMqttSettings(backend)) {
  Start();
}

MqttService::~MqttService() { Stop(); }

bool MqttService::Apply(const MqttSettings& settings) {
  Stop();
  settings_ = SanitisedMqttSettings(settings);
  const bool saved = SaveMqttSettings(backend_, settings_);
  Start();
  return saved;
}

void MqttService::Start() {
  if (!settings_.enabled) return;
  publisher_ = std::make_unique<MqttPublisher>(settings_);
  feed_ = std::make_unique<MqttFeed>(doc_, clock_, *publisher_, settings_.station);
  doc_.Changes.Listen(*feed_);
}

void MqttService::Stop() {
  if (feed_) doc_.Changes.Forget(*feed_);
  feed_.reset();
  publisher_.reset();
}

std::optional<MqttLinkState> MqttService::State() const {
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
  text += "\nПотеряно сообщений: " + std::to_string(publisher_->Dropped());
  return text;
}

}  // namespace kolvat
