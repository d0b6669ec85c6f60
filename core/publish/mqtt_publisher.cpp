#include "core/publish/mqtt_publisher.h"

#include <mosquitto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace kolvat {

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kKeepAliveSeconds = 30;
constexpr int kLoopMs = 50;  // how long a new message may wait for the network thread
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// A fresh client for these settings; null with why when the library refuses them.
mosquitto* MakeClient(const MqttSettings& s, const std::string& clientId, void* self, std::string& why) {
  InitLibrary();
  mosquitto* m = mosquitto_new(clientId.c_str(), true, self);
  if (m == nullptr) {
    why = "Не удалось создать клиента MQTT";
    return nullptr;
  }
  if (!s.caFile.empty()) {
    const int rc = mosquitto_tls_set(m, s.caFile.c_str(), nullptr, OrNull(s.certFile), OrNull(s.keyFile), nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      why = std::string("Настройки TLS не приняты: ") + mosquitto_strerror(rc);
      mosquitto_destroy(m);
      return nullptr;
    }
  }
  return m;
}

// The library's error in words; a system error carries its errno.
std::string ErrorText(int rc) {
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
  return mosquitto_strerror(rc);
}

std::string ClientId(const char* role, const std::string& station) {
  return "kolvat1-" + std::string(role) + "-" + station + "-" + std::to_string(::getpid());
}

}  // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, MqttTiming timing, std::size_t queueLimit)
    : settings_(std::move(settings)),
      timing_(timing),
      statusTopic_(MqttTopic(settings_.station, "status")),
      queue_(queueLimit),
      backoff_(timing.firstRetry),
      nextAttempt_(Steady::now()) {
  thread_ = std::thread([this] { Run(); });
}

MqttPublisher::~MqttPublisher() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopped_.notify_all();
  thread_.join();
}

std::string MqttPublisher::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void MqttPublisher::OnConnect(mosquitto* m, void* self, int rc) {
  auto& p = *static_cast<MqttPublisher*>(self);
  if (rc != 0) {
    std::lock_guard lock(p.mutex_);
    p.refusal_ = std::string("Брокер отказал: ") + mosquitto_connack_string(rc);
    return;
  }
  p.connected_ = true;
  p.backoff_ = p.timing_.firstRetry;
  {
    std::lock_guard lock(p.mutex_);
    p.lastError_.clear();
  }
  p.state_ = MqttLinkState::Connected;
  mosquitto_publish(m, nullptr, p.statusTopic_.c_str(), static_cast<int>(std::strlen(kOnline)), kOnline, 1, true);
}

void MqttPublisher::Failed(const std::string& why) {
  connected_ = false;
  state_ = MqttLinkState::NoConnection;
  {
    std::lock_guard lock(mutex_);
    lastError_ = refusal_.empty() ? why : refusal_;
    refusal_.clear();
  }
  nextAttempt_ = Steady::now() + backoff_;
  backoff_ = std::min(backoff_ * 2, timing_.longestRetry);
}

void MqttPublisher::SleepUntil(Steady::time_point t) {
  std::unique_lock lock(mutex_);
  stopped_.wait_until(lock, t, [this] { return stop_.load(); });
}

void MqttPublisher::Drain(mosquitto* m) {
  while (auto message = queue_.TryPop()) {
    const std::string payload = message->payload ? message->payload() : std::string();
    const int rc = mosquitto_publish(m, nullptr, message->topic.c_str(), static_cast<int>(payload.size()),
                                     payload.data(), message->qos, message->retain);
    if (rc == MOSQ_ERR_SUCCESS)
      ++sent_;
    else
      ++refused_;
  }
}

// "offline" goes out before the disconnect, as the will would have said it.
void MqttPublisher::SayGoodbye(mosquitto* m) {
  mosquitto_publish(m, nullptr, statusTopic_.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline, 1, true);
  mosquitto_disconnect(m);
  const auto deadline = Steady::now() + milliseconds(1000);
  while (Steady::now() < deadline && mosquitto_loop(m, kLoopMs, 1) == MOSQ_ERR_SUCCESS) {}
}

void MqttPublisher::Run() {
  std::string why;
  mosquitto* m = MakeClient(settings_, ClientId("pub", settings_.station), this, why);
  if (m == nullptr) {
    Failed(why);
    SleepUntil(Steady::time_point::max());
    return;
  }
  mosquitto_will_set(m, statusTopic_.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline, 1, true);
  mosquitto_connect_callback_set(m, &MqttPublisher::OnConnect);

  bool first = true;
  bool attempting = false;
  Steady::time_point started;
  while (!stop_) {
    if (!attempting) {
      if (Steady::now() < nextAttempt_) {
        SleepUntil(nextAttempt_);
        continue;
      }
      state_ = MqttLinkState::Connecting;
      // Reconnecting closes what is left of the last attempt's socket.
      const int rc = first ? mosquitto_connect_async(m, settings_.host.c_str(), settings_.port, kKeepAliveSeconds)
                           : mosquitto_reconnect_async(m);
      first = false;
      if (rc != MOSQ_ERR_SUCCESS) {
        Failed(ErrorText(rc));
        continue;
      }
      attempting = true;
      started = Steady::now();
    }
    const int rc = mosquitto_loop(m, kLoopMs, 1);
    if (rc != MOSQ_ERR_SUCCESS) {
      attempting = false;
      Failed(ErrorText(rc));
    } else if (!connected_ && Steady::now() - started > timing_.connectTimeout) {
      attempting = false;
      Failed("Брокер не ответил");
    } else if (connected_) {
      Drain(m);
    }
  }
  if (connected_) SayGoodbye(m);
  mosquitto_destroy(m);
}

MqttProbeResult ProbeMqtt(const MqttSettings& settings, std::chrono::milliseconds timeout) {
  struct Answer {
    bool heard = false;
    int rc = 0;
  } answer;
  std::string why;
  mosquitto* m = MakeClient(settings, ClientId("probe", settings.station), &answer, why);
  if (m == nullptr) return {false, why};
  mosquitto_connect_callback_set(m, [](mosquitto*, void* a, int rc) {
    auto& ans = *static_cast<Answer*>(a);
    ans.heard = true;
    ans.rc = rc;
  });
  MqttProbeResult result;
  int rc = mosquitto_connect_async(m, settings.host.c_str(), settings.port, kKeepAliveSeconds);
  const auto deadline = Steady::now() + timeout;
  while (rc == MOSQ_ERR_SUCCESS && !answer.heard && Steady::now() < deadline) rc = mosquitto_loop(m, kLoopMs, 1);
  if (answer.heard && answer.rc == 0) {
    result = {true, "Подключение установлено: " + settings.host + ":" + std::to_string(settings.port)};
    mosquitto_disconnect(m);
    mosquitto_loop(m, kLoopMs, 1);
  } else if (answer.heard) {
    result.text = std::string("Брокер отказал: ") + mosquitto_connack_string(answer.rc);
  } else if (rc != MOSQ_ERR_SUCCESS) {
    result.text = "Нет связи с брокером: " + ErrorText(rc);
  } else {
    result.text = "Брокер не ответил за " + std::to_string(timeout.count() / 1000) + " с";
  }
  mosquitto_destroy(m);
  return result;
}

}  // namespace kolvat
