#include "core/publish/mqtt_messages.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/platform/clock.h"
#include "core/publish/mqtt_settings.h"
#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

using json = nlohmann::ordered_json;

json ShownValue(float value) {
  if (!std::isfinite(value)) return nullptr;
  std::array<char, 32> text{};
  const std::size_t n = FormatValueInto(text, static_cast<double>(value));
  const std::string_view shown = TrimSpaces(std::string_view(text.data(), n));
  double number = 0.0;
  const auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), number);
  if (error != std::errc() || end != shown.data() + shown.size()) return nullptr;
  return number;
}

// An input's name in the lists of raised bits: its parameter's nickname, or its kind code while
// it has none.
std::string InputNickName(const CurrentSnapshot& s, int input) {
  const int index = CatalogueIndexOfInput(input);
  std::string nick;
  if (s.paramsValid) nick = NickNameText(s.params, NickSlotOfParam(index));
  return nick.empty() ? KindCode(index) : nick;
}

json RaisedBits(const CurrentSnapshot& s, std::uint16_t word) {
  json names = json::array();
  for (int n = 0; n < kAlarmInputs; ++n)
    if ((word >> n) & 1u) names.push_back(InputNickName(s, n));
  return json{{"word", word}, {"raised", std::move(names)}};
}

const char* KindName(AlarmKind kind) {
  return kind == AlarmKind::Alarm ? "alarm" : kind == AlarmKind::Signal ? "signal" : "link";
}

}  // namespace

std::string IsoTime(std::time_t t, Clock& clock) {
  std::tm local = clock.Local(t);
  // The offset is what the local broken-down time differs from UTC by, whatever the clock.
  std::tm asUtc = local;
  const std::time_t offset = ::timegm(&asUtc) - t;
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60 % (24 * 60));
  return FormatTime("%Y-%m-%dT%H:%M:%S", local) + (offset < 0 ? "-" : "+") +
         Format("%02d:%02d", minutes / 60, minutes % 60);
}

std::string ShownValueJson(float value) { return ShownValue(value).dump(); }

CurrentSnapshot SnapshotOf(const CKolvatDoc& doc, std::shared_ptr<const ParamNames> names) {
  if (!names) names = std::make_shared<const ParamNames>(doc.Names.ParamName);
  return {doc.SampleTime,        doc.TimeCounter,      doc.Current,     doc.Params,
          doc.CurDataValid != 0, doc.ParamsValid != 0, std::move(names)};
}

std::string CurrentDataJson(const CurrentSnapshot& s, Clock& clock) {
  const bool valid = s.curDataValid && s.paramsValid;
  json params = json::array();
  for (int i = 0; i < kParamCount; ++i) {
    params.push_back({{"index", i},
                      {"code", KindCode(i)},
                      {"name", s.names ? (*s.names)[static_cast<std::size_t>(i)] : DefaultParamName(i)},
                      {"value", valid ? ShownValue(ParamValueFrom(i, s.current, s.params)) : json(nullptr)}});
  }
  const json message = {
      {"time", IsoTime(s.sampleTime, clock)},
      {"TimeCounter", s.timeCounter},
      {"WorkRegNum", s.current.WorkRegNum},
      {"WrkStart", s.current.WrkStart},
      {"RegTime", s.current.RegTime},
      {"params", std::move(params)},
      {"alarms", RaisedBits(s, s.current.AvarState)},
      {"signals", RaisedBits(s, s.current.SignalState)},
  };
  // Names typed by the user may hold bytes that are not UTF-8: they are replaced, not refused.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string AlarmEventJson(const AlarmEvent& event, Clock& clock) {
  const json message = {
      {"time", event.time == 0 ? json(nullptr) : json(IsoTime(event.time, clock))},
      {"TimeCounter", event.timeCounter},
      {"point", event.point},
      {"kind", KindName(event.edge.kind)},
      {"input", event.edge.input},
      {"index", CatalogueIndexOfInput(event.edge.input)},
      {"raised", event.edge.raised},
      {"nickName", event.nickName},
      {"name", event.longName},
      {"value", event.valueText.empty() ? json(nullptr) : ShownValue(event.value)},  // not known: null
      {"level", event.levelText},
      {"WorkRegNum", event.regime},
      {"event", AlarmEventName(event)},
      {"note", event.note},
      {"user", event.user},
  };
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

MqttFeed::MqttFeed(const CKolvatDoc& doc, Clock& clock, MqttSink& sink, std::string station)
    : doc_(doc),
      clock_(clock),
      sink_(sink),
      currentTopic_(MqttTopic(station, "current")),
      eventsTopic_(MqttTopic(station, "events")) {}

void MqttFeed::CurrentDataRead(bool ok) {
  if (!ok) return;
  if (!names_) names_ = std::make_shared<const ParamNames>(doc_.Names.ParamName);
  sink_.Publish(
      {currentTopic_, [s = SnapshotOf(doc_, names_), &clock = clock_] { return CurrentDataJson(s, clock); }, 0, true});
}

void MqttFeed::SettingsChanged(unsigned mask) {
  if (mask & kMaskParamName) names_.reset();
}

void MqttFeed::AlarmEventsAdded(std::size_t count) {
  const auto& all = doc_.Alarms().All();
  if (count > all.size()) count = all.size();
  for (auto it = all.end() - static_cast<std::ptrdiff_t>(count); it != all.end(); ++it) Publish(*it);
}

void MqttFeed::PublishEvents(std::span<const AlarmEvent> events) {
  for (const AlarmEvent& e : events) Publish(e);
}

void MqttFeed::Publish(const AlarmEvent& e) {
  sink_.Publish({eventsTopic_, [e, &clock = clock_] { return AlarmEventJson(e, clock); }, 1, false});
}

}  // namespace kolvat
