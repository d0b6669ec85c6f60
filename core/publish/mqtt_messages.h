#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/doc/alarm_journal.h"
#include "core/doc/catalogue.h"
#include "core/doc/doc_changes.h"
#include "core/link/records.h"

// The column's live data as JSON messages for the plant's other tools, and the listener that
// makes them as the document announces its ticks and alarm events.
namespace kolvat {

class CKolvatDoc;
class Clock;

// Which of the publisher's queues a message waits in: events are kept while a broker is away
// (bounded far above any outage's worth); snapshots are bounded to an hour of ticks.
enum class MqttLane { Event, Snapshot };

// The text of a message, given its sequence number (one counter over every message the
// publisher writes, so that a listener can drop a QoS 1 duplicate).
using MqttPayload = std::function<std::string(std::uint64_t seq)>;

// A message as the tick hands it over. Its text is written by the network thread: writing the
// JSON costs more than the rest of the tick, so the tick only copies what the text will say.
struct MqttMessage {
  std::string topic;
  MqttPayload payload;
  int qos = 0;
  bool retain = false;
  MqttLane lane = MqttLane::Snapshot;
};

using ParamNames = std::array<std::string, kParamCount>;

// The controller link as the feed last saw it: read, or failed to read, since `since`.
struct LinkState {
  bool ok = true;
  std::time_t since = 0;
};

// What a "current" message says, copied from the document at the tick.
struct CurrentSnapshot {
  std::time_t sampleTime = 0;
  std::uint32_t timeCounter = 0;
  CurData current;
  EepParams params;
  bool curDataValid = false;
  bool paramsValid = false;
  std::shared_ptr<const ParamNames> names;  // shared while the user does not rename
  LinkState link;
};

// The document's current data; names are the long names to give (the document's when null).
CurrentSnapshot SnapshotOf(const CKolvatDoc& doc, std::shared_ptr<const ParamNames> names = nullptr);

// Where made messages go: the publisher's queues, or a test's list.
class MqttSink {
public:
  virtual ~MqttSink() = default;
  // Takes the message and returns at once: never waits on the network.
  virtual void Publish(MqttMessage message) = 0;
  // A retained state message (the description, the link, the discovery configs): only the
  // newest per topic is kept, sent once it is set and again after every connect.
  virtual void PublishState(MqttMessage message) = 0;
};

// "2026-12-15T18:19:04+01:00": the wall-clock time t in the local time the clock gives. The
// network thread asks the clock, so its Local must be safe to call from another thread.
std::string IsoTime(std::time_t t, Clock& clock);

// A value as it is held: the shortest decimal that reads back as the same float; nothing (JSON
// null) for a value that is not finite.
std::string HeldValueJson(float value);

// The current data at its sample time: the sequence number, the controller link's state, the
// counters, the regime, the 30 catalogue values with their codes, long names and units, and the
// alarm and signal words with the nicknames of their raised bits. Values are null while the link
// is lost or the parameter block has not been read.
std::string CurrentDataJson(const CurrentSnapshot& s, Clock& clock, std::uint64_t seq = 0);

// The retained description: the program's version, the station and each parameter's index, code,
// nickname, long name and unit.
struct MetaSnapshot {
  std::string station;
  ParamNames names;
  std::array<std::string, kParamCount> nickNames;
};
MetaSnapshot MetaOf(const CKolvatDoc& doc, std::string station);
std::string MetaJson(const MetaSnapshot& m, std::uint64_t seq = 0);

// The retained state of the controller link: "ok" or "lost" and when it became so.
std::string LinkJson(const LinkState& link, Clock& clock, std::uint64_t seq = 0);

// One alarm or signal event of the journal, with its id ("<feed start>-<n>", unique across runs).
std::string AlarmEventJson(const AlarmEvent& event, const std::string& id, Clock& clock, std::uint64_t seq = 0);

// Turns the document's announcements into messages: a retained "current" after each tick that
// read the current data (one more, without values, when the link is lost), the retained "link"
// and "meta" states, and an "events" message (QoS 1) for each new journal event.
class MqttFeed : public DocumentListener {
public:
  // With discovery, Home Assistant's configs are kept published too (their names follow renames).
  MqttFeed(const CKolvatDoc& doc, Clock& clock, MqttSink& sink, std::string station, bool discovery = false);

  void CurrentDataRead(bool ok) override;
  void AlarmEventsAdded(std::size_t count) override;
  // New long names and nicknames are copied at the next tick; until then every message shares
  // one copy.
  void SettingsChanged(unsigned mask) override;
  // The journal's events as they are published, oldest first.
  void PublishEvents(std::span<const AlarmEvent> events);

private:
  void Publish(const AlarmEvent& event);
  void PublishMeta();
  void PublishDescriptions();

  const CKolvatDoc& doc_;
  Clock& clock_;
  MqttSink& sink_;
  std::string station_;
  bool discovery_;
  std::string currentTopic_;
  std::string eventsTopic_;
  std::shared_ptr<const ParamNames> names_;
  decltype(EepParams::NickName) nickNames_;
  bool linkKnown_ = false;
  LinkState link_;
  std::string idPrefix_;
  std::uint64_t eventCount_ = 0;
};

}  // namespace kolvat
