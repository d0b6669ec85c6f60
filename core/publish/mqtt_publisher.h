#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "core/publish/message_queue.h"
#include "core/publish/mqtt_messages.h"
#include "core/publish/mqtt_settings.h"

struct mosquitto;

namespace kolvat {

enum class MqttLinkState { Connecting, Connected, NoConnection };

// How patient the network thread is: the first pause after a failed attempt, doubled after each
// further one up to the longest, and how long an attempt may wait for the broker's answer.
struct MqttTiming {
  std::chrono::milliseconds firstRetry{1000};
  std::chrono::milliseconds longestRetry{30000};
  std::chrono::milliseconds connectTimeout{10000};
};

// Publishes to one broker from a network thread of its own, which alone calls libmosquitto: it
// connects, retries with back-off, announces "online" on ".../status" (retained, with "offline"
// as the last will) and sends what the queue holds while connected. Publish only queues.
class MqttPublisher : public MqttSink {
public:
  static constexpr std::size_t kQueueLimit = 600;  // ten minutes of ticks

  explicit MqttPublisher(MqttSettings settings, MqttTiming timing = {}, std::size_t queueLimit = kQueueLimit);
  // A clean end: "offline", then a disconnect, waiting for the broker at most a second.
  ~MqttPublisher() override;
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  void Publish(MqttMessage message) override { queue_.Push(std::move(message)); }

  MqttLinkState State() const { return state_.load(); }
  // Why the last attempt failed, or the connection went; "" while all is well.
  std::string LastError() const;
  // Messages lost: pushed out of the full queue, or refused by the library.
  std::uint64_t Dropped() const { return queue_.Dropped() + refused_.load(); }
  std::uint64_t Sent() const { return sent_.load(); }
  const MqttSettings& Settings() const { return settings_; }

private:
  void Run();
  void Drain(mosquitto* m);
  void Failed(const std::string& why);
  void SleepUntil(std::chrono::steady_clock::time_point t);
  void SayGoodbye(mosquitto* m);
  static void OnConnect(mosquitto* m, void* self, int rc);

  const MqttSettings settings_;
  const MqttTiming timing_;
  const std::string statusTopic_;
  DroppingQueue<MqttMessage> queue_;
  std::atomic<MqttLinkState> state_{MqttLinkState::Connecting};
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<std::uint64_t> refused_{0};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;  // lastError_, refusal_, and the back-off sleep
  std::condition_variable stopped_;
  std::string lastError_;
  std::string refusal_;  // the broker's answer to a refused connect, set by OnConnect
  // Network thread only.
  bool connected_ = false;
  std::chrono::milliseconds backoff_;
  std::chrono::steady_clock::time_point nextAttempt_;
  std::thread thread_;
};

// The answer of the dialog's "Проверить": one connect with these settings, then a clean
// disconnect, in at most about timeout.
struct MqttProbeResult {
  bool connected = false;
  std::string text;
};
MqttProbeResult ProbeMqtt(const MqttSettings& settings, std::chrono::milliseconds timeout);

}  // namespace kolvat
