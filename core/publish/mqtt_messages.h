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

// A message as the tick hands it over. Its text is written by the network thread: writing the
// JSON costs more than the rest of the tick, so the tick only copies what the text will say.
struct MqttMessage {
  std::string topic;
  std::function<std::string()> payload;
  int qos = 0;
  bool retain = false;
};

using ParamNames = std::array<std::string, kParamCount>;

// What a "current" message says, copied from the document at the tick.
struct CurrentSnapshot {
  std::time_t sampleTime = 0;
  std::uint32_t timeCounter = 0;
  CurData current;
  EepParams params;
  bool curDataValid = false;
  bool paramsValid = false;
  std::shared_ptr<const ParamNames> names;  // shared while the user does not rename
};

// The document's current data; names are the long names to give (the document's when null).
CurrentSnapshot SnapshotOf(const CKolvatDoc& doc, std::shared_ptr<const ParamNames> names = nullptr);

// Where made messages go: the publisher's queue, or a test's list.
class MqttSink {
public:
  virtual ~MqttSink() = default;
  // Takes the message and returns at once: never waits on the network.
  virtual void Publish(MqttMessage message) = 0;
};

// "2026-12-15T18:19:04+01:00": the wall-clock time t in the local time the clock gives. The
// network thread asks the clock, so its Local must be safe to call from another thread.
std::string IsoTime(std::time_t t, Clock& clock);

// A value as the table shows it ("%8.4g"), read back as a number; nothing (JSON null) for a
// value that is not finite.
std::string ShownValueJson(float value);

// The current data at its sample time: the counters, the regime, the 30 catalogue values with
// their codes and long names, and the alarm and signal words with the nicknames of their raised
// bits. Values are null while the current data or the parameter block has not been read.
std::string CurrentDataJson(const CurrentSnapshot& s, Clock& clock);

// One alarm or signal event of the journal.
std::string AlarmEventJson(const AlarmEvent& event, Clock& clock);

// Turns the document's announcements into messages: a retained "current" message after each
// tick that read the current data, and an "events" message (QoS 1) for each new journal event.
class MqttFeed : public DocumentListener {
public:
  MqttFeed(const CKolvatDoc& doc, Clock& clock, MqttSink& sink, std::string station);

  void CurrentDataRead(bool ok) override;
  void AlarmEventsAdded(std::size_t count) override;
  // New long names are copied at the next tick; until then every message shares one copy.
  void SettingsChanged(unsigned mask) override;
  // The journal's events as they are published, oldest first.
  void PublishEvents(std::span<const AlarmEvent> events);

private:
  void Publish(const AlarmEvent& event);

  const CKolvatDoc& doc_;
  Clock& clock_;
  MqttSink& sink_;
  std::string currentTopic_;
  std::string eventsTopic_;
  std::shared_ptr<const ParamNames> names_;
};

}  // namespace kolvat
