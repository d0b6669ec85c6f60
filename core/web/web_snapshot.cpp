/*
 * Turns the document into what the web page shows, in two steps. WebSnapshotOf runs on the tick's
 * thread and copies the document's records, panel and graph settings, active alarms and newest
 * events into a WebSnapshot. Names and events arrive as shared pointers, so unchanged ones are not
 * copied on every tick. WebSnapshotJson works from the snapshot alone, plus a Clock for local
 * times, and builds one JSON object covering panel fields, alarm bits, logic inputs and outputs,
 * PWM channels, active alarms, events and graphs. While current data or parameters are invalid,
 * values are empty strings and states and lamps are null, so the page can tell unknown from off.
 */
#include "core/web/web_snapshot.h"

#include <array>
#include <nlohmann/json.hpp>

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_state.h"
#include "core/platform/clock.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/parse.h"

namespace kolvat {

namespace {

using json = nlohmann::ordered_json;

// Bit i of value, counting from the least significant bit: Bit(0b0100, 2) is true.
bool Bit(unsigned value, int i) { return ((value >> i) & 1u) != 0; }

// The value is formatted by FormatValueInto, with the padding it leaves trimmed.
std::string ValueText(float value) {
  std::array<char, 32> text{};
  const std::size_t n = FormatValueInto(text, static_cast<double>(value));
  return std::string(TrimSpaces(std::string_view(text.data(), n)));
}

// Nicknames come from the parameter block, so none is given before that block has been read.
std::string Nick(const EepParams& params, bool valid, int slot) { return valid ? NickNameText(params, slot) : ""; }

// The level name is a fixed char array. Its text ends at the first NUL or at the array's end, and
// is then converted from CP1251 to UTF-8 for the JSON.
std::string LevelName(const EepParams::LevelName& name) {
  std::size_t n = 0;
  while (n < name.size() && name[n] != '\0') ++n;
  const std::string text = Cp1251ToUtf8(std::string_view(name.data(), n));
  return std::string(TrimSpaces(text));
}

// A time of 0 means the time is not known (see ActiveAlarm::since) and shows as empty.
std::string ClockText(std::time_t t, Clock& clock) {
  if (t == 0) return "";
  return FormatTime("%H:%M:%S", clock.Local(t));
}

// Uses the default name when the snapshot carries no names; an index outside the catalogue gives
// an empty string.
std::string LongName(const WebSnapshot& s, int index) {
  if (!IsParamIndex(index)) return "";
  return s.names ? (*s.names)[static_cast<std::size_t>(index)] : DefaultParamName(index);
}

const char* KindWord(AlarmKind kind) {
  return kind == AlarmKind::Alarm ? "Авария" : kind == AlarmKind::Signal ? "Сигнал" : "Связь";
}

}  // namespace

std::vector<ActiveAlarm> AlarmSummary(const CKolvatDoc& doc) {
  // Values need both the current data and the parameter block.
  const bool valid = doc.CurDataValid != 0 && doc.ParamsValid != 0;
  std::vector<ActiveAlarm> out;
  for (const AlarmSummaryRow& row : doc.AlarmSummaryRows()) {
    const AlarmStatus& status = row.status;
    const AlarmEdge edge = EdgeOfSlot(row.slot, true);
    ActiveAlarm a;
    a.kind = edge.kind;
    a.input = edge.input;
    a.raised = Active(status.state);
    a.acknowledged = status.state == AlarmState::ActiveAcknowledged;
    a.since = status.since;
    // The link alarm has no input parameter, so it is named by its edge and carries no long name
    // or value.
    if (edge.kind == AlarmKind::Link) {
      a.nickName = AlarmEdgeName(edge);
    } else {
      const int index = CatalogueIndexOfInput(edge.input);
      if (doc.ParamsValid) a.nickName = NickNameText(doc.Params, NickSlotOfParam(index));
      // Without parameters, or with an empty nickname, the kind code is used, so every parameter
      // row has a short name.
      if (a.nickName.empty()) a.nickName = KindCode(index);
      a.longName = doc.Names.ParamName[static_cast<std::size_t>(index)];
      a.valueText = valid ? ValueText(doc.ParamValue(index)) : "";
    }
    out.push_back(std::move(a));
  }
  return out;
}

std::shared_ptr<const std::vector<AlarmEvent>> NewestEvents(const AlarmJournal& journal) {
  auto out = std::make_shared<std::vector<AlarmEvent>>();
  const auto& all = journal.All();
  // Walking from the back gives newest first. It stops at kWebEvents (12) or at the journal's
  // start, so a shorter journal yields everything it has.
  for (auto it = all.rbegin(); it != all.rend() && out->size() < kWebEvents; ++it) out->push_back(*it);
  return out;
}

WebSnapshot WebSnapshotOf(const CKolvatDoc& doc, bool linkOk, std::shared_ptr<const WebParamNames> names,
                          std::shared_ptr<const std::vector<AlarmEvent>> events) {
  WebSnapshot s;
  s.sampleTime = doc.SampleTime;
  s.timeCounter = doc.TimeCounter;
  s.linkOk = linkOk;
  s.curDataValid = doc.CurDataValid != 0;
  s.paramsValid = doc.ParamsValid != 0;
  s.monitoring = doc.MonitoringOn != 0;
  s.current = doc.Current;
  s.params = doc.Params;
  s.panel = doc.Panel;
  s.lamps = doc.LogInpColours;
  for (int g = 0; g < kGraphCount; ++g) {
    const auto gg = static_cast<std::size_t>(g);
    s.graphs[gg] = doc.Graphs.GraphShowStr[gg];
    s.graphColours[gg] = doc.Graphs.GraphColors[gg];
  }
  // A null argument means the caller keeps no copy, so the document's names or events are copied
  // fresh.
  s.names = names ? std::move(names) : std::make_shared<const WebParamNames>(doc.Names.ParamName);
  s.active = AlarmSummary(doc);
  s.events = events ? std::move(events) : NewestEvents(doc.Alarms());
  return s;
}

std::string CssColour(Colour c) {
  // Colour is 0x00BBGGRR, so the low byte is red: 0x0000FF00 gives "#00ff00".
  return Format("#%02x%02x%02x", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                static_cast<unsigned>((c >> 16) & 0xFF));
}

std::string WebSnapshotJson(const WebSnapshot& s, Clock& clock) {
  const bool valid = s.curDataValid && s.paramsValid;
  const CurData& c = s.current;
  PanelState panel;
  // ComputePanelState works only on the snapshot's copies, so this runs on a server thread without
  // reading the document.
  ComputePanelState(c, s.params, s.panel, s.lamps, panel);
  // Indexed by picture 0..3. A picture of 4 or more uses index 0, and invalid data gives null
  // instead of a colour.
  static constexpr const char* kLampColours[] = {"#c0c0c0", "#ffff00", "#00ff00", "#ff0000"};
  const auto lamp = [&](int picture) -> json {
    if (!valid) return nullptr;
    return kLampColours[ValidPicture(picture) < 4 ? ValidPicture(picture) : 0];
  };

  json fields = json::array();
  for (int k = 0; k < kPanelFields; ++k) {
    const int a = s.panel.ViewParamsNum[static_cast<std::size_t>(k)];
    // A slot holding no panel parameter is still listed, with empty texts, so the array always has
    // kPanelFields entries.
    const bool shown = IsPanelFieldParam(a);
    fields.push_back(
        {{"nick", shown ? Nick(s.params, s.paramsValid, NickSlotOfParam(a)) : ""},
         {"name", LongName(s, a)},
         {"value",
          valid && shown ? std::string(TrimSpaces(panel.values[static_cast<std::size_t>(k)].View())) : std::string()},
         {"unit", shown ? ParamUnit(a) : ""}});
  }
  json alarms = json::array();
  for (int n = 0; n < kAlarmInputs; ++n) {
    alarms.push_back({{"nick", Nick(s.params, s.paramsValid, AlarmRowNickSlot(n))},
                      {"alarm", valid ? json(Bit(c.AvarState, n)) : json(nullptr)},
                      {"signal", valid ? json(Bit(c.SignalState, n)) : json(nullptr)}});
  }
  json inputs = json::array();
  for (int j = 0; j < kLogInputs; ++j) {
    const bool on = Bit(c.LogInp, j);
    inputs.push_back(
        {{"nick", Nick(s.params, s.paramsValid, LogInpRowNickSlot(j))},
         {"on", valid ? json(on) : json(nullptr)},
         {"state", s.paramsValid ? LevelName(s.params.LogInpStateName[static_cast<std::size_t>(j)][on]) : ""},
         {"lamp", lamp(panel.logInp[static_cast<std::size_t>(j)])}});
  }
  json outputs = json::array();
  for (int j = 0; j < kLogOutputs; ++j) {
    const bool on = Bit(c.LogOut, j);
    outputs.push_back(
        {{"nick", Nick(s.params, s.paramsValid, LogOutRowNickSlot(j))},
         {"on", valid ? json(on) : json(nullptr)},
         {"state", s.paramsValid ? LevelName(s.params.LogOutLevelName[static_cast<std::size_t>(j)][on]) : ""},
         {"lamp", lamp(panel.logOut[static_cast<std::size_t>(j)])}});
  }
  json pwm = json::array();
  for (int r = 0; r < kPwmChannels; ++r) {
    pwm.push_back({{"nick", Nick(s.params, s.paramsValid, PwmRowNickSlot(r))},
                   {"value", valid ? std::string(panel.pwm[static_cast<std::size_t>(r)].View()) : std::string()},
                   {"auto", valid ? json(panel.pwmAuto[static_cast<std::size_t>(r)]) : json(nullptr)}});
  }
  json active = json::array();
  for (const ActiveAlarm& a : s.active) {
    active.push_back(
        {{"kind", KindWord(a.kind)},
         {"state", a.raised ? (a.acknowledged ? "квитирована" : "не квитирована") : "снята, не квитирована"},
         {"nick", a.nickName},
         {"name", a.longName},
         {"value", a.valueText},
         {"since", ClockText(a.since, clock)}});
  }
  json events = json::array();
  // events can be null in a snapshot not built by WebSnapshotOf; it is then sent as an empty list.
  if (s.events)
    for (const AlarmEvent& e : *s.events) {
      events.push_back({{"time", ClockText(e.time, clock)},
                        {"what", AlarmEdgeName(e.edge)},
                        {"nick", e.nickName},
                        {"name", e.longName},
                        {"value", e.valueText},
                        {"regime", e.regime},
                        {"ack", e.acknowledged}});
    }
  json graphs = json::array();
  for (int g = 0; g < kGraphCount; ++g) {
    const GraphShow& show = s.graphs[static_cast<std::size_t>(g)];
    const int p = show.Param;
    graphs.push_back({{"graph", g},
                      {"name", IsParamIndex(p) ? LongName(s, p) : ""},
                      {"code", KindCode(p)},
                      {"unit", ParamUnit(p)},
                      {"colour", CssColour(s.graphColours[static_cast<std::size_t>(g)])},
                      {"shown", show.Shown != 0 && IsParamIndex(p)}});
  }
  const json message = {
      {"time", ClockText(s.sampleTime, clock)},
      {"counter", s.timeCounter},
      {"link", s.linkOk},
      {"valid", valid},
      {"monitoring", s.monitoring},
      {"regime", valid ? json(panel.regime) : json(nullptr)},
      {"run", valid ? json(c.WrkStart != 0) : json(nullptr)},
      {"regTime", valid ? std::string(TrimSpaces(panel.regTime.View())) : std::string()},
      {"fields", std::move(fields)},
      {"alarms", std::move(alarms)},
      {"inputs", std::move(inputs)},
      {"outputs", std::move(outputs)},
      {"pwm", std::move(pwm)},
      {"active", std::move(active)},
      {"events", std::move(events)},
      {"graphs", std::move(graphs)},
  };
  // Compact output (indent -1). ensure_ascii false keeps UTF-8 text as it is, and replace
  // substitutes invalid bytes instead of throwing, so a bad name cannot abort the message.
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace kolvat
