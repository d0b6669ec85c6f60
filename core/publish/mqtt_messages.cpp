/*
 * Turns the document's state into the JSON messages published over MQTT and hands them to a sink.
 * SnapshotOf and MetaOf copy, at the tick, what a message will say. CurrentDataJson, MetaJson,
 * LinkJson and AlarmEventJson write the text later from that copy. MqttFeed reacts to the
 * document's announcements: it tracks the link state and refreshes its shared copy of the names
 * when names or nicknames change. It passes each message on as a closure that receives its
 * sequence number when written.
 */
#include "core/publish/mqtt_messages.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "core/platform/clock.h"
#include "core/publish/ha_discovery.h"
#include "core/publish/mqtt_settings.h"
#include "core/text/format.h"

#ifndef KOLVAT_VERSION
#define KOLVAT_VERSION "0"
#endif

namespace kolvat {

namespace {

using json = nlohmann::ordered_json;

// The double nearest the float's shortest round-trip decimal: the JSON writer gives that double
// back as the same short decimal, and a reader that narrows it gets the very float.
json HeldValue(float value) {
  // NaN and infinities become JSON null, and so does a conversion that fails.
  if (!std::isfinite(value)) return nullptr;
  std::array<char, 32> text{};
  // For 0.1f, to_chars gives "0.1", and from_chars reads that as the double 0.1 rather than the
  // float's exact 0.100000001490116...
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  double held = 0.0;  // read back as the C locale reads it, whatever the program's locale
  if (written.ec != std::errc() || std::from_chars(text.data(), written.ptr, held).ec != std::errc()) return nullptr;
  return held;
}

// An input's name in the lists of raised bits: its parameter's nickname, or its kind code while
// it has none.
std::string InputNickName(const CurrentSnapshot& s, int input) {
  const int index = CatalogueIndexOfInput(input);
  std::string nick;
  // Nicknames live in the parameter block, so without a valid block every input falls back to its
  // kind code.
  if (s.paramsValid) nick = NickNameText(s.params, NickSlotOfParam(index));
  return nick.empty() ? KindCode(index) : nick;
}

json RaisedBits(const CurrentSnapshot& s, std::uint16_t word) {
  json names = json::array();
  // Bit n of the word is alarm input n: word 5 lists inputs 0 and 2.
  for (int n = 0; n < kAlarmInputs; ++n)
    if ((word >> n) & 1u) names.push_back(InputNickName(s, n));
  return json{{"word", word}, {"raised", std::move(names)}};
}

const char* KindName(AlarmKind kind) {
  return kind == AlarmKind::Alarm ? "alarm" : kind == AlarmKind::Signal ? "signal" : "link";
}
const char* LinkWord(bool ok) { return ok ? "ok" : "lost"; }

// Names typed by the user may hold bytes that are not UTF-8: they are replaced, not refused.
std::string Dump(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string IsoTime(std::time_t t, Clock& clock) {
  std::tm local = clock.Local(t);
  // The offset is what the local broken-down time differs from UTC by, whatever the clock.
  std::tm asUtc = local;
  // timegm reads the local fields as if they were UTC: at UTC+01:00 it returns t + 3600, so offset
  // is 3600 and the suffix is "+01:00".
  const std::time_t offset = ::timegm(&asUtc) - t;
  // Only whole minutes are shown, and the modulo keeps the hours below 24.
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60 % (24 * 60));
  return FormatTime("%Y-%m-%dT%H:%M:%S", local) + (offset < 0 ? "-" : "+") +
         Format("%02d:%02d", minutes / 60, minutes % 60);
}

std::string HeldValueJson(float value) { return HeldValue(value).dump(); }

CurrentSnapshot SnapshotOf(const CKolvatDoc& doc, std::shared_ptr<const ParamNames> names) {
  // Without a shared copy, the names are copied from the document for this snapshot alone.
  if (!names) names = std::make_shared<const ParamNames>(doc.Names.ParamName);
  return {doc.SampleTime,        doc.TimeCounter,      doc.Current,      doc.Params,
          doc.CurDataValid != 0, doc.ParamsValid != 0, std::move(names), {}};
}

std::string CurrentDataJson(const CurrentSnapshot& s, Clock& clock, std::uint64_t seq) {
  // A value needs the link, the current data and the parameter block all valid; otherwise every
  // value is null while codes, names and units stay.
  const bool valid = s.link.ok && s.curDataValid && s.paramsValid;
  json params = json::array();
  for (int i = 0; i < kParamCount; ++i) {
    params.push_back({{"index", i},
                      {"code", KindCode(i)},
                      {"name", s.names ? (*s.names)[static_cast<std::size_t>(i)] : DefaultParamName(i)},
                      {"value", valid ? HeldValue(ParamValueFrom(i, s.current, s.params)) : json(nullptr)},
                      {"unit", ParamUnit(i)}});
  }
  json message = {
      {"seq", seq},
      {"time", IsoTime(s.sampleTime, clock)},
      {"link", LinkWord(s.link.ok)},
      {"linkSince", IsoTime(s.link.since, clock)},
      {"TimeCounter", s.timeCounter},
  };
  // The regime fields, and below them the alarm and signal words, are sent only while the link is
  // up; a lost link leaves them out altogether.
  if (s.link.ok) {
    message["WorkRegNum"] = s.current.WorkRegNum;
    message["WrkStart"] = s.current.WrkStart;
    message["RegTime"] = s.current.RegTime;
  }
  message["params"] = std::move(params);
  if (s.link.ok) {
    message["alarms"] = RaisedBits(s, s.current.AvarState);
    message["signals"] = RaisedBits(s, s.current.SignalState);
  }
  return Dump(message);
}

MetaSnapshot MetaOf(const CKolvatDoc& doc, std::string station) {
  MetaSnapshot m{std::move(station), doc.Names.ParamName, {}};
  if (doc.ParamsValid)
    for (int i = 0; i < kParamCount; ++i)
      m.nickNames[static_cast<std::size_t>(i)] = NickNameText(doc.Params, NickSlotOfParam(i));
  return m;
}

std::string MetaJson(const MetaSnapshot& m, std::uint64_t seq) {
  json params = json::array();
  for (int i = 0; i < kParamCount; ++i) {
    const auto n = static_cast<std::size_t>(i);
    params.push_back({{"index", i},
                      {"code", KindCode(i)},
                      {"nickName", m.nickNames[n]},
                      {"name", m.names[n]},
                      {"unit", ParamUnit(i)}});
  }
  return Dump({{"seq", seq},
               {"program", "Kolvat1"},
               {"version", KOLVAT_VERSION},
               {"station", m.station},
               {"params", std::move(params)}});
}

std::string LinkJson(const LinkState& link, Clock& clock, std::uint64_t seq) {
  return Dump({{"seq", seq}, {"link", LinkWord(link.ok)}, {"since", IsoTime(link.since, clock)}});
}

// The one place an event's message is written: fields added to the journal's events go here.
std::string AlarmEventJson(const AlarmEvent& event, const std::string& id, Clock& clock, std::uint64_t seq) {
  // A time of 0 is written as null, and the value is null when the event has no value text.
  const json message = {
      {"seq", seq},
      {"id", id},
      {"time", event.time == 0 ? json(nullptr) : json(IsoTime(event.time, clock))},
      {"TimeCounter", event.timeCounter},
      {"point", event.point},
      {"kind", KindName(event.edge.kind)},
      {"input", event.edge.input},
      {"index", CatalogueIndexOfInput(event.edge.input)},
      {"raised", event.edge.raised},
      {"nickName", event.nickName},
      {"name", event.longName},
      {"value", event.valueText.empty() ? json(nullptr) : HeldValue(event.value)},  // not known: null
      {"unit", ParamUnit(CatalogueIndexOfInput(event.edge.input))},
      {"level", event.levelText},
      {"WorkRegNum", event.regime},
      {"event", AlarmEventName(event)},
      {"note", event.note},
      {"user", event.user},
  };
  return Dump(message);
}

// The id prefix is the feed's start time in seconds, so feeds started in different seconds give
// different event ids. The constructor publishes meta, and discovery when enabled, at once.
MqttFeed::MqttFeed(const CKolvatDoc& doc, Clock& clock, MqttSink& sink, std::string station, bool discovery)
    : doc_(doc),
      clock_(clock),
      sink_(sink),
      station_(std::move(station)),
      discovery_(discovery),
      currentTopic_(MqttTopic(station_, "current")),
      eventsTopic_(MqttTopic(station_, "events")),
      names_(std::make_shared<const ParamNames>(doc.Names.ParamName)),
      nickNames_(doc.Params.NickName),
      idPrefix_(std::to_string(static_cast<long long>(clock.Now())) + "-") {
  PublishDescriptions();
}

void MqttFeed::PublishDescriptions() {
  PublishMeta();
  if (!discovery_) return;
  // Discovery payloads are finished text, so their closures ignore the sequence number.
  for (DiscoveryConfig& c : HomeAssistantConfigs(station_, *names_))
    sink_.PublishState(
        {std::move(c.topic), [text = std::move(c.payload)](std::uint64_t) { return text; }, 1, true, MqttLane::Event});
}

void MqttFeed::PublishMeta() {
  sink_.PublishState({MqttTopic(station_, "meta"),
                      [m = MetaOf(doc_, station_)](std::uint64_t seq) { return MetaJson(m, seq); }, 1, true,
                      MqttLane::Event});
}

void MqttFeed::CurrentDataRead(bool ok) {
  // The first call always counts as a change, so a link state is published at once.
  const bool changed = !linkKnown_ || link_.ok != ok;
  if (changed) {
    linkKnown_ = true;
    // The link's since time is the document's sample time at the change, not the clock's time.
    link_ = {ok, doc_.SampleTime};
    sink_.PublishState({MqttTopic(station_, "link"),
                        [link = link_, &clock = clock_](std::uint64_t seq) { return LinkJson(link, clock, seq); }, 1,
                        true, MqttLane::Event});
  }
  // A failed read says once that the values are gone; the last ones are never sent again as new.
  if (!ok && !changed) return;
  // A rename, or nicknames written to the controller, describe the parameters anew.
  if (!names_ || doc_.Params.NickName != nickNames_) {
    // names_ is null after a rename reported by SettingsChanged. In that case, or when the
    // controller's nicknames differ, both copies are renewed and meta and discovery are published
    // again.
    names_ = std::make_shared<const ParamNames>(doc_.Names.ParamName);
    nickNames_ = doc_.Params.NickName;
    PublishDescriptions();
  }
  CurrentSnapshot s = SnapshotOf(doc_, names_);
  // The feed's link state replaces the snapshot's default, so the failed read that changed the
  // link yields one message saying "lost" without values.
  s.link = link_;
  // Current data goes at QoS 0 in the snapshot lane, retained so that a new listener gets the
  // latest.
  sink_.Publish({currentTopic_,
                 [s = std::move(s), &clock = clock_](std::uint64_t seq) { return CurrentDataJson(s, clock, seq); }, 0,
                 true, MqttLane::Snapshot});
}

void MqttFeed::SettingsChanged(unsigned mask) {
  // Only long-name changes drop the copy; it is rebuilt and the descriptions republished at the
  // next tick.
  if (mask & kMaskParamName) names_.reset();
}

void MqttFeed::AlarmEventsAdded(std::size_t count) {
  const auto& all = doc_.Alarms().All();
  // The newest count journal events are published oldest first; a count beyond the journal's size
  // is cut to that size.
  if (count > all.size()) count = all.size();
  for (auto it = all.end() - static_cast<std::ptrdiff_t>(count); it != all.end(); ++it) Publish(*it);
}

void MqttFeed::PublishEvents(std::span<const AlarmEvent> events) {
  for (const AlarmEvent& e : events) Publish(e);
}

// Events go at QoS 1, unretained, in the event lane, so each is delivered rather than replaced by
// the next. The event is captured by value and numbered "<prefix><n>" in the order it was
// published.
void MqttFeed::Publish(const AlarmEvent& e) {
  sink_.Publish({eventsTopic_,
                 [e, id = idPrefix_ + std::to_string(++eventCount_), &clock = clock_](std::uint64_t seq) {
                   return AlarmEventJson(e, id, clock, seq);
                 },
                 1, false, MqttLane::Event});
}

}  // namespace kolvat
