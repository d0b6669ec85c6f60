/*
 * Publishes MQTT messages through libmosquitto from one detached network thread per publisher, and
 * runs one-off connection checks the same way. Callers only touch the queues and the
 * retained-state list in Shared under its mutex, then wake the thread through an eventfd. The
 * Worker connects, hands messages to the library up to a fixed window, and services the socket
 * with poll. On failure it puts unacknowledged messages back at the front of their queues and
 * retries after a doubling back-off. The publisher and its thread each hold Shared by shared_ptr,
 * so the thread may outlive the object; MqttProbe stores RunProbe's answer in its own Shared for
 * Result to read.
 */
#include "core/publish/mqtt_publisher.h"

#include <mosquitto.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace kolvat {

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The retained texts of the status topic: "online" after each connect, "offline" as the will and
// in the goodbye.
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";
// Messages handed to the library and not yet acknowledged (QoS 1) or written (QoS 0): the rest
// wait in the publisher's own queues, where they are bounded and counted.
constexpr std::size_t kWindow = 64;
// How often a connected thread wakes with nothing to do, so that the keep-alive is kept.
constexpr milliseconds kServiceEvery{1000};
// How long SayGoodbye keeps pumping the socket after asking to disconnect, so "offline" and the
// disconnect can leave.
constexpr milliseconds kGoodbyeWait{250};
// Period of the "stats" message; Connected sets the first one due at once.
constexpr std::chrono::seconds kStatsEvery{60};

// call_once runs mosquitto_lib_init a single time even when a publisher thread and a probe thread
// create clients together.
void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

// Empty optional settings become null, which the library reads as "not given".
const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// For host "mq" and port 1883 this gives "mq:1883".
std::string Broker(const MqttSettings& s) { return s.host + ":" + std::to_string(s.port); }

// A fresh client for these settings; null with why when the library refuses them.
mosquitto* MakeClient(const MqttSettings& s, const std::string& clientId, void* self, std::string& why) {
  InitLibrary();
  // Clean session; self becomes the userdata passed to every callback, which is how the callbacks
  // find their Worker or Answer.
  mosquitto* m = mosquitto_new(clientId.c_str(), true, self);
  if (m == nullptr) {
    why = "Не удалось создать клиента MQTT: недостаточно памяти";
    return nullptr;
  }
  int rc = MOSQ_ERR_SUCCESS;
  // TLS is set up only when a CA file is given; certificate and key stay optional through OrNull.
  if (!s.caFile.empty()) {
    rc = mosquitto_tls_set(m, s.caFile.c_str(), nullptr, OrNull(s.certFile), OrNull(s.keyFile), nullptr);
    if (rc != MOSQ_ERR_SUCCESS) why = "Файлы TLS не приняты (центр сертификации, сертификат или ключ не читается)";
  }
  if (rc == MOSQ_ERR_SUCCESS && !s.user.empty()) {
    rc = mosquitto_username_pw_set(m, s.user.c_str(), OrNull(s.password));
    if (rc != MOSQ_ERR_SUCCESS) why = "Имя пользователя или пароль не приняты библиотекой MQTT";
  }
  // A failure in either step destroys the client, so callers get a fully configured client or
  // null; the user step is skipped after a TLS failure, so why holds the first failure.
  if (rc != MOSQ_ERR_SUCCESS) {
    mosquitto_destroy(m);
    return nullptr;
  }
  return m;
}

// The process id keeps two processes for one station from sharing an id at the broker; the role
// keeps a publisher and a probe in one process apart. Role "pub", station "A1", pid 4242 gives
// "kolvat1-pub-A1-4242".
std::string ClientId(const char* role, const std::string& station) {
  return "kolvat1-" + std::string(role) + "-" + station + "-" + std::to_string(::getpid());
}

// Read only for MOSQ_ERR_ERRNO; callers capture errno right after the library call, before later
// calls can change it.
std::string ErrnoText(int error, const MqttSettings& s) {
  switch (error) {
    case ECONNREFUSED: return "брокер " + Broker(s) + " отказал в соединении (порт закрыт)";
    case ETIMEDOUT: return "время ожидания соединения истекло";
    case EHOSTUNREACH:
    case ENETUNREACH: return "узел или сеть брокера недоступны";
    case ECONNRESET:
    case EPIPE: return "брокер разорвал соединение";
    case EACCES:
    case EPERM: return "соединение запрещено системой";
    case ENOENT: return "файл не найден";
    default: break;
  }
  return "системная ошибка (код " + std::to_string(error) + ")";
}

}  // namespace

// Unlisted codes fall through to a text carrying the raw number.
std::string MqttErrorText(int rc, int error, const MqttSettings& s) {
  switch (rc) {
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_LOOKUP: return "Имя брокера «" + s.host + "» не найдено";
    case MOSQ_ERR_ERRNO: return "Нет связи с брокером: " + ErrnoText(error, s);
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
    case MOSQ_ERR_OCSP: return "Защищённое соединение (TLS) не установлено: сертификат брокера или клиента не принят";
    case MOSQ_ERR_KEEPALIVE: return "Брокер перестал отвечать: время ожидания истекло";
    case MOSQ_ERR_TIMEOUT: return "Время ожидания брокера истекло";
    case MOSQ_ERR_CONN_LOST: return "Связь с брокером потеряна";
    case MOSQ_ERR_NO_CONN: return "Нет соединения с брокером";
    case MOSQ_ERR_CONN_REFUSED: return "Брокер отказал в подключении";
    case MOSQ_ERR_AUTH: return "Брокер не принял имя пользователя или пароль";
    case MOSQ_ERR_ACL_DENIED: return "Брокер запретил публикацию в эту тему";
    case MOSQ_ERR_PROTOCOL:
    case MOSQ_ERR_MALFORMED_PACKET: return "Брокер ответил не по протоколу MQTT";
    case MOSQ_ERR_NOMEM: return "Недостаточно памяти";
    case MOSQ_ERR_INVAL: return "Неверные настройки подключения";
    case MOSQ_ERR_PAYLOAD_SIZE:
    case MOSQ_ERR_OVERSIZE_PACKET: return "Сообщение слишком велико для брокера";
    default: break;
  }
  return "Ошибка библиотеки MQTT (код " + std::to_string(rc) + ")";
}

// CONNACK return codes 1 to 5; any other nonzero code is reported with its number.
std::string MqttRefusalText(int connack) {
  switch (connack) {
    case 1: return "Брокер отказал: версия протокола не поддерживается";
    case 2: return "Брокер отказал: имя клиента не принято";
    case 3: return "Брокер отказал: служба недоступна";
    case 4: return "Брокер отказал: неверное имя пользователя или пароль";
    // What mosquitto answers to a wrong or missing password as well.
    case 5: return "Брокер отказал: нет прав на подключение (имя пользователя или пароль)";
    default: break;
  }
  return "Брокер отказал (код " + std::to_string(connack) + ")";
}

// ---- The publisher's shared part: what the tick and the network thread both touch.

struct MqttPublisher::Shared {
  // The latest retained message for one topic; due means it must still be handed to the library.
  struct State {
    MqttMessage message;
    bool due = true;  // not handed to the library since it was set or the last connect
  };

  // Both limits are raised to at least 1, so a limit of 0 cannot make TrimFront drop the message
  // Publish has just pushed.
  Shared(MqttSettings s, MqttTiming t, MqttLimits l)
      : settings(std::move(s)),
        timing(t),
        limits{std::max<std::size_t>(l.events, 1), std::max<std::size_t>(l.snapshots, 1)},
        statusTopic(MqttTopic(settings.station, "status")),
        statsTopic(MqttTopic(settings.station, "stats")) {}
  // Runs when the last owner, publisher or thread, lets go of Shared.
  ~Shared() {
    if (wakeFd >= 0) ::close(wakeFd);
  }

  void Wake() {
    const std::uint64_t one = 1;
    // The eventfd counter only grows; a failed write is ignored, because a counter that is already
    // nonzero wakes poll just the same.
    [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
  }
  // Wakes the thread only when it sleeps: a burst of messages costs one write.
  void WakeIfSleeping() {
    // Wait sets sleeping before choosing its timeout and checks HasWork, so a message pushed just
    // before poll is either seen there or wakes poll through the eventfd.
    if (sleeping.exchange(false)) Wake();
  }

  std::deque<MqttMessage>& Queue(MqttLane lane) { return lane == MqttLane::Event ? events : snapshots; }
  std::size_t Limit(MqttLane lane) const { return lane == MqttLane::Event ? limits.events : limits.snapshots; }
  std::uint64_t& DroppedOf(MqttLane lane) {
    return lane == MqttLane::Event ? counters.droppedEvents : counters.droppedSnapshots;
  }
  // A full queue drops its oldest (the front) to make room; mutex held.
  void TrimFront(MqttLane lane) {
    auto& q = Queue(lane);
    // With a limit of 3 and 4 queued, one front message goes and its lane's dropped counter rises
    // by 1; after PutBack, the messages just returned to the front are the first to go.
    while (q.size() > Limit(lane)) {
      q.pop_front();
      ++DroppedOf(lane);
    }
  }

  void SetError(std::string why) {
    // Takes the mutex itself; the worker calls it without holding the lock.
    std::lock_guard lock(mutex);
    lastError = std::move(why);
  }

  const MqttSettings settings;
  const MqttTiming timing;
  const MqttLimits limits;
  const std::string statusTopic;
  const std::string statsTopic;
  // Non-blocking, so Wait's draining read returns at once when poll woke for the socket or the
  // time instead.
  const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Set by the destructor, read by the worker between passes and in Wait.
  std::atomic<bool> stop{false};
  std::atomic<bool> sleeping{false};
  // Written by the worker only; State() reads it without the mutex.
  std::atomic<MqttLinkState> state{MqttLinkState::Connecting};

  mutable std::mutex mutex;  // everything below
  // Signalled once, when Run ends; the destructor waits on it for finished.
  std::condition_variable finishedChanged;
  bool finished = false;
  std::deque<MqttMessage> events;
  std::deque<MqttMessage> snapshots;
  // PublishState finds an entry by linear search on topic; entries are never removed.
  std::vector<State> states;  // by topic, in the order first set
  MqttCounters counters;
  std::string lastError;
};

namespace {

using Shared = MqttPublisher::Shared;

// A message the library holds, kept until the broker acknowledges it or the socket takes it, so
// that a connection lost meanwhile sends it again (the same text: the same sequence number).
struct InFlight {
  // Hand-over sequence number; PutBack sorts by it to restore the original order.
  std::uint64_t order = 0;
  MqttLane lane = MqttLane::Snapshot;
  std::string topic;
  std::string text;
  int qos = 0;
  bool retain = false;
  // True when the message came from the state list; PutBack skips it because Connected marks every
  // state due again.
  bool state = false;
};

// The rebuilt payload ignores the new sequence number and returns the text already rendered, so a
// resend carries the same bytes.
MqttMessage Fixed(const InFlight& f) {
  return {f.topic, [text = f.text](std::uint64_t) { return text; }, f.qos, f.retain, f.lane};
}

// The network thread: the only caller of libmosquitto for this publisher. Owns the client.
class Worker {
public:
  // nextAttempt_ is now, so the first pass of Run connects at once.
  explicit Worker(std::shared_ptr<Shared> shared)
      : sh_(std::move(shared)), backoff_(sh_->timing.firstRetry), nextAttempt_(Steady::now()) {}

  // Without a client the loop sleeps until the next attempt or makes it; with one it hands over,
  // services the socket once, then finishes connect bookkeeping outside the callback.
  void Run() {
    while (!sh_->stop) {
      if (m_ == nullptr) {
        if (Steady::now() < nextAttempt_)
          Sleep(nextAttempt_);
        else
          Attempt();
        continue;
      }
      if (connected_) HandOver();
      Service();
      // m_ is checked again because Service may have failed and closed the client in this same
      // pass.
      if (justConnected_ && m_ != nullptr) Connected();
    }
    if (m_ != nullptr) SayGoodbye();
    Close();
    std::lock_guard lock(sh_->mutex);
    sh_->finished = true;
    sh_->finishedChanged.notify_all();
  }

private:
  static Worker& Of(void* self) { return *static_cast<Worker*>(self); }

  static void OnConnect(mosquitto*, void* self, int rc) {
    Worker& w = Of(self);
    // A nonzero rc is the broker's CONNACK refusal; Service turns refusal_ into Failed on this
    // pass.
    if (rc != 0) {
      w.refusal_ = MqttRefusalText(rc);
      return;
    }
    // Publishing waits until the library has left the callback: publishing from inside it
    // takes the library's locks in an order its reading loop reverses.
    w.justConnected_ = true;
  }
  // Resets the back-off, clears the error, announces "online", marks every state due so the broker
  // gets the latest after each reconnect, and makes stats due at once.
  void Connected() {
    justConnected_ = false;
    connected_ = true;
    backoff_ = sh_->timing.firstRetry;
    sh_->SetError("");
    sh_->state = MqttLinkState::Connected;
    PublishNow(sh_->statusTopic, kOnline, 1, true);
    std::lock_guard lock(sh_->mutex);
    for (auto& s : sh_->states) s.due = true;
    nextStats_ = Steady::now();
  }
  // An rc of 0 means the client asked to disconnect; Service reports that as a lost connection.
  static void OnDisconnect(mosquitto*, void* self, int rc) {
    Worker& w = Of(self);
    w.connected_ = false;
    w.disconnected_ = true;
    w.disconnectRc_ = rc;
  }
  // A QoS 0 message is written (and told of) within mosquitto_publish when the socket takes it at
  // once, before its id is known here: noted, so that it is not waited for.
  static void OnPublish(mosquitto*, void* self, int mid) {
    Worker& w = Of(self);
    // An id missing from inFlight_ was told during mosquitto_publish itself; HandOver sees
    // toldUnknown_ and does not store it. sent counts every told message, ones from PublishNow
    // too.
    if (w.inFlight_.erase(mid) == 0) w.toldUnknown_ = mid;
    std::lock_guard lock(w.sh_->mutex);
    ++w.sh_->counters.sent;
  }

  void PublishNow(const std::string& topic, const std::string& text, int qos, bool retain) {
    // Not tracked and its result ignored: status and stats are not put back when the connection
    // goes.
    mosquitto_publish(m_, nullptr, topic.c_str(), static_cast<int>(text.size()), text.data(), qos, retain);
  }

  // A fresh client on each attempt; the will and callbacks are set before connecting, so the
  // broker publishes "offline" if the link drops without a goodbye.
  void Attempt() {
    sh_->state = MqttLinkState::Connecting;
    std::string why;
    m_ = MakeClient(sh_->settings, ClientId("pub", sh_->settings.station), this, why);
    if (m_ == nullptr) {
      Failed(why);
      return;
    }
    const std::string& status = sh_->statusTopic;
    mosquitto_will_set(m_, status.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline, 1, true);
    mosquitto_connect_callback_set(m_, &Worker::OnConnect);
    mosquitto_disconnect_callback_set(m_, &Worker::OnDisconnect);
    mosquitto_publish_callback_set(m_, &Worker::OnPublish);
    disconnected_ = false;
    justConnected_ = false;
    refusal_.clear();
    // Resolves the host here: a lookup that hangs holds this thread, never its owner.
    const int rc =
        mosquitto_connect_async(m_, sh_->settings.host.c_str(), sh_->settings.port, sh_->timing.keepAliveSeconds);
    // Saved at once for MqttErrorText, before anything else can change errno.
    const int error = errno;
    // CONN_PENDING is the normal answer of an async connect; the CONNACK arrives later in Service.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
      Failed(MqttErrorText(rc, error, sh_->settings));
      return;
    }
    // Start of this attempt, measured against connectTimeout in Service.
    started_ = Steady::now();
  }

  // The next message to hand over: a due state, else the oldest event, else the oldest snapshot.
  std::optional<MqttMessage> Next(bool& state) {
    std::lock_guard lock(sh_->mutex);
    // A due state is copied out and stays in the list; only its due flag clears.
    for (auto& s : sh_->states)
      if (s.due) {
        s.due = false;
        state = true;
        return s.message;
      }
    state = false;
    // Events drain completely before any snapshot goes.
    for (auto* q : {&sh_->events, &sh_->snapshots})
      if (!q->empty()) {
        MqttMessage m = std::move(q->front());
        q->pop_front();
        return m;
      }
    return std::nullopt;
  }

  void HandOver() {
    if (Steady::now() >= nextStats_) {
      nextStats_ = Steady::now() + kStatsEvery;
      PublishNow(sh_->statsTopic, StatsJson(), 0, true);
    }
    // At most kWindow unacknowledged messages: with 64 held the loop stops until OnPublish frees a
    // slot.
    while (connected_ && inFlight_.size() < kWindow) {
      bool state = false;
      std::optional<MqttMessage> message = Next(state);
      if (!message) return;
      // The payload is rendered here with the next seq_, so each hand-over gets a fresh number; a
      // message without a payload sends empty text.
      InFlight f{++order_,
                 message->lane,
                 std::move(message->topic),
                 message->payload ? message->payload(++seq_) : "",
                 message->qos,
                 message->retain,
                 state};
      int mid = 0;
      // Reset so an id left from an earlier publish cannot match this one.
      toldUnknown_ = -1;
      const int rc =
          mosquitto_publish(m_, &mid, f.topic.c_str(), static_cast<int>(f.text.size()), f.text.data(), f.qos, f.retain);
      if (rc != MOSQ_ERR_SUCCESS) {
        // A queued message returns to the front of its queue; a state is sent again after the next
        // connect.
        if (!state) PutBack({f});
        return;
      }
      // Kept unless OnPublish already reported it during the call.
      if (toldUnknown_ != mid) inFlight_.emplace(mid, std::move(f));
    }
  }

  // Counters are copied under the lock and the JSON built outside it; seq shares its counter with
  // message payloads. The shape is
  // {"seq":7,"sent":120,"dropped":{"events":0,"snapshots":2},"queued":{...}}.
  std::string StatsJson() {
    MqttCounters c;
    {
      std::lock_guard lock(sh_->mutex);
      c = sh_->counters;
      c.queuedEvents = sh_->events.size();
      c.queuedSnapshots = sh_->snapshots.size();
    }
    const nlohmann::ordered_json j = {
        {"seq", ++seq_},
        {"sent", c.sent},
        {"dropped", {{"events", c.droppedEvents}, {"snapshots", c.droppedSnapshots}}},
        {"queued", {{"events", c.queuedEvents}, {"snapshots", c.queuedSnapshots}}},
    };
    return j.dump();
  }

  // Messages the library held when the connection went go back to the front of their queues,
  // in the order they were first handed over.
  void PutBack(std::vector<InFlight> lost) {
    // Sorted newest first so each push_front leaves the oldest in front: orders 5, 3, 4 sort to 5,
    // 4, 3 and end as 3, 4, 5.
    std::sort(lost.begin(), lost.end(), [](const InFlight& a, const InFlight& b) { return a.order > b.order; });
    std::lock_guard lock(sh_->mutex);
    for (const InFlight& f : lost) {
      if (f.state) continue;  // states are all sent again after the next connect
      sh_->Queue(f.lane).push_front(Fixed(f));
    }
    // Messages put back can push a queue over its limit again.
    for (MqttLane lane : {MqttLane::Event, MqttLane::Snapshot}) sh_->TrimFront(lane);
  }

  // True only when a hand-over could go ahead, so poll does not sleep while messages wait and the
  // window has room.
  bool HasWork() {
    if (!connected_ || inFlight_.size() >= kWindow) return false;
    std::lock_guard lock(sh_->mutex);
    return !sh_->events.empty() || !sh_->snapshots.empty() ||
           std::any_of(sh_->states.begin(), sh_->states.end(), [](const auto& s) { return s.due; });
  }

  // Sleeps until the socket, a message or the time wakes it.
  void Wait(int sock, short socketEvents, Steady::time_point until) {
    // The eventfd always comes first; the socket entry counts only when sock is valid.
    std::array<pollfd, 2> fds{{{sh_->wakeFd, POLLIN, 0}, {sock, socketEvents, 0}}};
    sh_->sleeping = true;
    const auto left = std::chrono::duration_cast<milliseconds>(until - Steady::now()).count();
    // Zero when there is work or a stop; otherwise the time left, clamped to 0..60000 ms: an until
    // 1.5 s away gives 1500.
    const int timeout = HasWork() || sh_->stop ? 0 : static_cast<int>(std::clamp<long long>(left, 0, 60000));
    ::poll(fds.data(), sock >= 0 ? 2 : 1, timeout);
    sh_->sleeping = false;
    std::uint64_t drained = 0;
    // Resets the eventfd counter so the next poll can sleep; when nothing was written the read
    // fails without blocking.
    [[maybe_unused]] const auto n = ::read(sh_->wakeFd, &drained, sizeof drained);
    // Only reading readiness is kept; writing is decided by mosquitto_want_write.
    socketReady_ = sock >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
  }

  // Without a client only the eventfd and the time can wake it.
  void Sleep(Steady::time_point until) { Wait(-1, 0, until); }

  void Service() {
    const int sock = mosquitto_socket(m_);
    const auto now = Steady::now();
    // Connected, it wakes at least every second for the keep-alive, or at stats time; connecting,
    // by the connect deadline at latest.
    const auto until = connected_ ? std::min(now + kServiceEvery, nextStats_)
                                  : std::min(now + kServiceEvery, started_ + sh_->timing.connectTimeout);
    Wait(sock, static_cast<short>(POLLIN | (mosquitto_want_write(m_) ? POLLOUT : 0)), until);
    int rc = MOSQ_ERR_SUCCESS;
    if (socketReady_) rc = mosquitto_loop_read(m_, 1);
    // The socket is checked again because a read may have closed it.
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(m_) >= 0 && mosquitto_want_write(m_))
      rc = mosquitto_loop_write(m_, 1);
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_socket(m_) >= 0) rc = mosquitto_loop_misc(m_);
    const int error = errno;
    // The order decides the message: a refusal first, then a disconnect, then a loop error, then
    // the connect time-out.
    if (!refusal_.empty()) {
      Failed(refusal_);
    } else if (disconnected_) {
      Failed(MqttErrorText(disconnectRc_ == 0 ? MOSQ_ERR_CONN_LOST : disconnectRc_, error, sh_->settings));
    } else if (rc != MOSQ_ERR_SUCCESS) {
      Failed(MqttErrorText(rc, error, sh_->settings));
    } else if (!connected_ && !justConnected_ && Steady::now() - started_ > sh_->timing.connectTimeout) {
      Failed("Брокер не ответил за " + std::to_string(sh_->timing.connectTimeout.count() / 1000) + " с");
    }
  }

  // Returns held messages to the queues, drops the client and schedules a retry: with defaults the
  // pauses go 1 s, 2 s, 4 s and on, up to 30 s.
  void Failed(const std::string& why) {
    connected_ = false;
    sh_->state = MqttLinkState::NoConnection;
    sh_->SetError(why);
    std::vector<InFlight> lost;
    for (auto& [mid, f] : inFlight_) lost.push_back(std::move(f));
    inFlight_.clear();
    PutBack(std::move(lost));
    Close();
    nextAttempt_ = Steady::now() + backoff_;
    backoff_ = std::min(backoff_ * 2, sh_->timing.longestRetry);
  }

  void Close() {
    // Destroying the client stops its callbacks; m_ null makes Run attempt again.
    if (m_ != nullptr) mosquitto_destroy(m_);
    m_ = nullptr;
    connected_ = false;
  }

  // "offline" goes out before the disconnect, as the will would have said it.
  void SayGoodbye() {
    // Without a connection there is nothing to say; the will covers it.
    if (!connected_) return;
    PublishNow(sh_->statusTopic, kOffline, 1, true);
    mosquitto_disconnect(m_);
    const auto deadline = Steady::now() + kGoodbyeWait;
    // Pumps the socket until the disconnect callback fires, the socket closes, a loop call fails
    // or kGoodbyeWait passes.
    while (!disconnected_ && Steady::now() < deadline && mosquitto_socket(m_) >= 0) {
      Wait(mosquitto_socket(m_), static_cast<short>(POLLIN | (mosquitto_want_write(m_) ? POLLOUT : 0)), deadline);
      if (socketReady_ && mosquitto_loop_read(m_, 1) != MOSQ_ERR_SUCCESS) break;
      if (mosquitto_socket(m_) >= 0 && mosquitto_want_write(m_) && mosquitto_loop_write(m_, 1) != MOSQ_ERR_SUCCESS)
        break;
    }
  }

  std::shared_ptr<Shared> sh_;
  mosquitto* m_ = nullptr;
  bool connected_ = false;
  // Set inside the connect callback, handled by Run once the library has returned.
  bool justConnected_ = false;
  bool disconnected_ = false;
  bool socketReady_ = false;
  int disconnectRc_ = 0;
  // Id that OnPublish reported but found untracked during the current mosquitto_publish.
  int toldUnknown_ = -1;
  std::string refusal_;
  std::map<int, InFlight> inFlight_;  // by message id
  std::uint64_t order_ = 0;
  // One counter for message payloads and stats, so every sent text carries a distinct number.
  std::uint64_t seq_ = 0;
  milliseconds backoff_;
  Steady::time_point nextAttempt_;
  Steady::time_point started_;
  // Kept at max until Connected, so no stats go out before a connect.
  Steady::time_point nextStats_ = Steady::time_point::max();
};

}  // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, MqttTiming timing, MqttLimits limits)
    : settings_(std::move(settings)), shared_(std::make_shared<Shared>(settings_, timing, limits)) {
  // The detached thread holds its own shared_ptr, so Shared lives as long as either side needs it.
  std::thread([shared = shared_] { Worker(shared).Run(); }).detach();
}

MqttPublisher::~MqttPublisher() {
  // stop first, then Wake, so a sleeping poll returns and the loop sees the stop.
  shared_->stop = true;
  shared_->Wake();
  std::unique_lock lock(shared_->mutex);
  // Past the wait the thread is left to end on its own: it owns the shared part with this object.
  shared_->finishedChanged.wait_for(lock, kStopWait, [this] { return shared_->finished; });
}

void MqttPublisher::Publish(MqttMessage message) {
  const MqttLane lane = message.lane;
  {
    std::lock_guard lock(shared_->mutex);
    // Push and trim happen under one lock; the wake goes after the lock is released.
    shared_->Queue(lane).push_back(std::move(message));
    shared_->TrimFront(lane);
  }
  shared_->WakeIfSleeping();
}

// A state for a known topic replaces the old one in its place and is marked due; states are
// outside the queue limits and are never dropped.
void MqttPublisher::PublishState(MqttMessage message) {
  {
    std::lock_guard lock(shared_->mutex);
    auto& states = shared_->states;
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const Shared::State& s) { return s.message.topic == message.topic; });
    if (it == states.end())
      states.push_back({std::move(message), true});
    else
      *it = {std::move(message), true};
  }
  shared_->WakeIfSleeping();
}

// Atomic read; no lock needed.
MqttLinkState MqttPublisher::State() const { return shared_->state.load(); }

std::string MqttPublisher::LastError() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->lastError;
}

MqttCounters MqttPublisher::Counters() const {
  std::lock_guard lock(shared_->mutex);
  MqttCounters c = shared_->counters;
  // Queue sizes are taken at the moment of reading, not from stored counters.
  c.queuedEvents = shared_->events.size();
  c.queuedSnapshots = shared_->snapshots.size();
  return c;
}

std::uint64_t MqttPublisher::Dropped() const {
  const MqttCounters c = Counters();
  return c.droppedEvents + c.droppedSnapshots;
}

std::uint64_t MqttPublisher::Sent() const { return Counters().sent; }

// ---- The check.

struct MqttProbe::Shared {
  // stop is set by the probe's destructor; result is written once by the thread.
  std::atomic<bool> stop{false};
  mutable std::mutex mutex;
  std::optional<MqttProbeResult> result;
};

namespace {

// Keep-alive is 5 s; the Answer on this stack is what the connect callback fills through the
// userdata.
MqttProbeResult RunProbe(const MqttSettings& settings, std::chrono::milliseconds timeout,
                         const std::atomic<bool>& stop) {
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
  const auto deadline = Steady::now() + timeout;
  int rc = mosquitto_connect_async(m, settings.host.c_str(), settings.port, 5);
  int error = errno;
  // Treated as success so the loop below waits for the CONNACK.
  if (rc == MOSQ_ERR_CONN_PENDING) rc = MOSQ_ERR_SUCCESS;
  // Slices of 100 ms let stop and the deadline be noticed between reads.
  while (rc == MOSQ_ERR_SUCCESS && !answer.heard && !stop && Steady::now() < deadline) {
    rc = mosquitto_loop(m, 100, 1);
    error = errno;
  }
  if (answer.heard && answer.rc == 0) {
    result = {true, "Подключение установлено: " + Broker(settings)};
    // One more loop pass gives the disconnect a chance to be written.
    mosquitto_disconnect(m);
    mosquitto_loop(m, 100, 1);
  } else if (answer.heard) {
    result.text = MqttRefusalText(answer.rc);
  } else if (rc != MOSQ_ERR_SUCCESS) {
    result.text = MqttErrorText(rc, error, settings);
  } else {
    result.text = "Брокер не ответил за " + std::to_string(timeout.count() / 1000) + " с";
  }
  mosquitto_destroy(m);
  return result;
}

}  // namespace

// Settings are copied into the thread, which may outlive the caller's copy.
MqttProbe::MqttProbe(const MqttSettings& settings, std::chrono::milliseconds timeout)
    : shared_(std::make_shared<Shared>()), deadline_(Steady::now() + timeout), timeout_(timeout) {
  std::thread([shared = shared_, settings, timeout] {
    MqttProbeResult r = RunProbe(settings, timeout, shared->stop);
    std::lock_guard lock(shared->mutex);
    shared->result = std::move(r);
  }).detach();
}

// Only asks the thread to stop; it ends within a loop slice unless held in a lookup, keeping its
// Shared alive meanwhile.
MqttProbe::~MqttProbe() { shared_->stop = true; }

std::optional<MqttProbeResult> MqttProbe::Result() const {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->result) return shared_->result;
  }
  // The thread's own time-out, and a little for it to say so; a lookup that hangs gets no more.
  if (Steady::now() < deadline_ + milliseconds(300)) return std::nullopt;
  return MqttProbeResult{false, "Брокер не ответил за " + std::to_string(timeout_.count() / 1000) + " с"};
}

MqttProbeResult ProbeMqtt(const MqttSettings& settings, std::chrono::milliseconds timeout) {
  MqttProbe probe(settings, timeout);
  for (;;) {
    if (auto r = probe.Result()) return *r;
    // Polls every 20 ms; returns no later than about timeout plus 300 ms.
    std::this_thread::sleep_for(milliseconds(20));
  }
}

}  // namespace kolvat
