#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/doc/alarm_journal.h"
#include "core/doc/catalogue.h"
#include "core/doc/display_settings.h"
#include "core/doc/graph_settings.h"
#include "core/link/records.h"

// What the web view shows of the column at one tick: copied from the document on the tick, written
// as JSON by the server's threads.
namespace kolvat {

class CKolvatDoc;
class Clock;

// An alarm or signal that is not in its normal state, as the alarm summary lists it.
struct ActiveAlarm {
  AlarmKind kind = AlarmKind::Alarm;
  int input = 0;       // controller parameter 0..15
  bool raised = true;  // false: cleared, its raise not yet acknowledged
  bool acknowledged = false;
  std::time_t since = 0;  // when it was raised; 0 when it was raised before the program saw it
  std::string nickName;
  std::string longName;
  std::string valueText;  // the value now, "%8.4g" trimmed; "" when not known
  bool operator==(const ActiveAlarm&) const = default;
};

// The alarm summary as the journal window shows it: every alarm, signal and the link alarm not
// in normal state and not shelved, with its value now.
std::vector<ActiveAlarm> AlarmSummary(const CKolvatDoc& doc);

using WebParamNames = std::array<std::string, kParamCount>;

struct WebSnapshot {
  std::time_t sampleTime = 0;
  std::uint32_t timeCounter = 0;
  bool linkOk = false;  // the last read of the current data succeeded
  bool curDataValid = false;
  bool paramsValid = false;
  bool monitoring = false;
  CurData current;
  EepParams params;
  PanelFieldSettings panel;
  LogInpColourSettings lamps;
  std::array<GraphShow, kGraphCount> graphs{};
  std::array<Colour, kGraphCount> graphColours{};
  std::shared_ptr<const WebParamNames> names;  // shared while the user does not rename
  std::vector<ActiveAlarm> active;
  std::shared_ptr<const std::vector<AlarmEvent>> events;  // the newest, newest first
};

// How many of the journal's newest events the page lists.
inline constexpr std::size_t kWebEvents = 12;

// The document's state now. names and events are shared copies the caller keeps while they hold
// (the document's own are copied when null).
WebSnapshot WebSnapshotOf(const CKolvatDoc& doc, bool linkOk, std::shared_ptr<const WebParamNames> names = nullptr,
                          std::shared_ptr<const std::vector<AlarmEvent>> events = nullptr);
// The journal's newest kWebEvents events, newest first.
std::shared_ptr<const std::vector<AlarmEvent>> NewestEvents(const AlarmJournal& journal);

// "#rrggbb" of a colour kept as 0x00BBGGRR.
std::string CssColour(Colour c);

// The snapshot as the page reads it. Values are the panel's texts; nothing (empty texts, null
// lamps) while the current data or the parameter block has not been read.
std::string WebSnapshotJson(const WebSnapshot& s, Clock& clock);

}  // namespace kolvat
