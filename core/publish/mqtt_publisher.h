#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/publish/mqtt_messages.h"
#include "core/publish/mqtt_settings.h"

namespace kolvat {

enum class MqttLinkState { Connecting, Connected, NoConnection };

// How patient the network thread is: the first pause after a failed attempt, doubled after each
// further one up to the longest, how long an attempt may wait for the broker's answer, and the
// keep-alive (a broker silent for about twice as long is given up).
struct MqttTiming {
  std::chrono::milliseconds firstRetry{1000};
  std::chrono::milliseconds longestRetry{30000};
  std::chrono::milliseconds connectTimeout{10000};
  int keepAliveSeconds = 5;
};

// How much waits for a broker that is away: events are kept far beyond any outage's worth;
// snapshots (a tick's "current") for an hour of ticks. A full queue drops its oldest and counts it.
struct MqttLimits {
  std::size_t events = 10000;
  std::size_t snapshots = 3600;
};

// What the network thread has done, for the status pane and the "stats" message.
struct MqttCounters {
  std::uint64_t sent = 0;  // acknowledged by the broker (QoS 1) or taken by the socket (QoS 0)
  std::uint64_t droppedEvents = 0;
  std::uint64_t droppedSnapshots = 0;
  std::uint64_t queuedEvents = 0;
  std::uint64_t queuedSnapshots = 0;
};

// Publishes to one broker from a network thread of its own, which alone calls libmosquitto: it
// connects, retries with back-off, announces "online" on ".../status" (retained, with "offline"
// as the last will), re-sends the retained states after every connect and sends what the queues
// hold, events first, snapshots in order. Publish only queues; the thread sleeps until a message,
// the socket or one of its timers wakes it.
//
// Everything the thread touches is owned jointly by this object and the thread: ending the
// publisher tells the thread to stop and waits at most kStopWait; a thread still held by the
// network (a name lookup that hangs) is left to end on its own with what it owns.
class MqttPublisher : public MqttSink {
public:
  static constexpr std::chrono::milliseconds kStopWait{300};

  explicit MqttPublisher(MqttSettings settings, MqttTiming timing = {}, MqttLimits limits = {});
  // A clean end when the broker allows it: "offline", then a disconnect; returns within kStopWait.
  ~MqttPublisher() override;
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  void Publish(MqttMessage message) override;
  void PublishState(MqttMessage message) override;

  MqttLinkState State() const;
  // Why the last attempt failed, or the connection went, in Russian; "" while all is well.
  std::string LastError() const;
  // Messages lost: pushed out of a full queue.
  std::uint64_t Dropped() const;
  std::uint64_t Sent() const;
  MqttCounters Counters() const;
  const MqttSettings& Settings() const { return settings_; }

  struct Shared;

private:
  const MqttSettings settings_;
  std::shared_ptr<Shared> shared_;
};

// The operator's words for a libmosquitto result (rc) with the errno it left, and for a broker's
// refusal of the connect (its CONNACK code).
std::string MqttErrorText(int rc, int error, const MqttSettings& settings);
std::string MqttRefusalText(int connack);

// The dialog's "Проверить": one connect with these settings, then a clean disconnect, on a thread
// of its own. Result() answers at once: nothing while the attempt runs, the time-out's answer
// once the time is up whatever the network does; the thread then ends on its own.
struct MqttProbeResult {
  bool connected = false;
  std::string text;
};
class MqttProbe {
public:
  MqttProbe(const MqttSettings& settings, std::chrono::milliseconds timeout);
  ~MqttProbe();
  MqttProbe(const MqttProbe&) = delete;
  MqttProbe& operator=(const MqttProbe&) = delete;
  std::optional<MqttProbeResult> Result() const;

  struct Shared;

private:
  std::shared_ptr<Shared> shared_;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds timeout_;
};

// The same, waiting for the answer (at most about timeout).
MqttProbeResult ProbeMqtt(const MqttSettings& settings, std::chrono::milliseconds timeout);

}  // namespace kolvat
