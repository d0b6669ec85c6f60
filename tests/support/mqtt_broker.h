#pragma once

// A private mosquitto broker on 127.0.0.1 for the publisher's tests, a subscriber that collects
// what arrives, and the odd hosts of the fault tests. No GoogleTest here: failures throw.

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kolvat::test {

inline constexpr const char* kMosquittoBinary = "/usr/sbin/mosquitto";

// A port on 127.0.0.1 that nothing listened on a moment ago.
inline int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("no free port");
  }
  ::close(fd);
  return ntohs(a.sin_port);
}

inline bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// Polls until the condition holds or the time is up; the condition's last answer.
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A mosquitto process with a config file of its own in a temporary folder; stopped (SIGTERM,
// then SIGKILL) by Stop and at the end.
class Broker {
public:
  // extraConfig: lines after the listener line (TLS files ...).
  explicit Broker(std::string extraConfig = "") : port_(FreePort()), extra_(std::move(extraConfig)) {
    std::ofstream(dir_.File("mosquitto.conf")) << "listener " << port_ << " 127.0.0.1\n"
                                               << "allow_anonymous true\n"
                                               << "persistence false\n"
                                               << "log_type none\n"
                                               << extra_;
    Start();
  }
  ~Broker() { Stop(); }
  Broker(const Broker&) = delete;
  Broker& operator=(const Broker&) = delete;

  int Port() const { return port_; }
  const TempDir& Dir() const { return dir_; }

  void Start() {
    pid_ = ::fork();
    if (pid_ == 0) {
      const std::string conf = dir_.File("mosquitto.conf");
      ::execl(kMosquittoBinary, kMosquittoBinary, "-c", conf.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (!WaitUntil([this] { return Accepts(port_); }, std::chrono::seconds(10)))
      throw std::runtime_error("the broker did not start");
  }
  // A broker that stops answering without closing anything: SIGSTOP, and SIGCONT to go on.
  void Pause() { ::kill(pid_, SIGSTOP); }
  void Resume() { ::kill(pid_, SIGCONT); }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

private:
  TempDir dir_;
  int port_;
  std::string extra_;
  pid_t pid_ = -1;
};

struct Received {
  std::string topic;
  std::string payload;
  int qos = 0;
  bool retain = false;
};

// Subscribes to a topic filter on the broker and keeps every message, thread-safely.
class Subscriber {
public:
  Subscriber(int port, const std::string& filter) {
    mosquitto_lib_init();
    m_ = mosquitto_new(nullptr, true, this);
    filter_ = filter;
    mosquitto_connect_callback_set(m_, [](mosquitto* m, void* self, int rc) {
      if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<Subscriber*>(self)->filter_.c_str(), 1);
    });
    mosquitto_subscribe_callback_set(m_, [](mosquitto*, void* self, int, int, const int*) {
      auto& s = *static_cast<Subscriber*>(self);
      std::lock_guard lock(s.mutex_);
      s.subscribed_ = true;
    });
    mosquitto_message_callback_set(m_, [](mosquitto*, void* self, const mosquitto_message* msg) {
      auto& s = *static_cast<Subscriber*>(self);
      std::lock_guard lock(s.mutex_);
      s.messages_.push_back(
          {msg->topic, std::string(static_cast<const char*>(msg->payload), static_cast<std::size_t>(msg->payloadlen)),
           msg->qos, msg->retain});
    });
    if (mosquitto_connect(m_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(m_) != MOSQ_ERR_SUCCESS)
      throw std::runtime_error("the subscriber could not connect");
    if (!WaitUntil(
            [this] {
              std::lock_guard lock(mutex_);
              return subscribed_;
            },
            std::chrono::seconds(10)))
      throw std::runtime_error("the subscription was not granted");
  }
  ~Subscriber() {
    mosquitto_disconnect(m_);
    mosquitto_loop_stop(m_, false);
    mosquitto_destroy(m_);
  }
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  std::vector<Received> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  std::vector<Received> On(const std::string& topic) const {
    std::vector<Received> out;
    for (Received& r : Messages())
      if (r.topic == topic) out.push_back(std::move(r));
    return out;
  }
  // Waits until at least n messages arrived on the topic.
  bool WaitFor(const std::string& topic, std::size_t n,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    return WaitUntil([&] { return On(topic).size() >= n; }, limit);
  }

private:
  mosquitto* m_ = nullptr;
  std::string filter_;
  mutable std::mutex mutex_;
  bool subscribed_ = false;
  std::vector<Received> messages_;
};

// A host that takes the TCP connection and then never says a word: what a broker behind a dead
// route looks like to a client, reached without sending anything off this machine.
class SilentListener {
public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("no silent listener");
    port_ = ntohs(a.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  int Port() const { return port_; }

private:
  int fd_ = -1;
  int port_ = 0;
};

// A throwaway CA with a server certificate for 127.0.0.1, and a second CA that signed nothing,
// made with openssl at test time.
struct TlsFiles {
  TempDir dir;
  std::string ca = dir.File("ca.crt"), serverCert = dir.File("server.crt"), serverKey = dir.File("server.key"),
              strangerCa = dir.File("stranger.crt");
  TlsFiles() {
    const std::string d = dir.Dir();
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    const std::string script =
        "cd '" + d + "' && exec >openssl.log 2>&1 && " + "openssl req -x509" + ec +
        "-keyout ca.key -out ca.crt -days 2 -subj /CN=KolvatTestCA && " + "openssl req -x509" + ec +
        "-keyout stranger.key -out stranger.crt -days 2 -subj /CN=StrangerCA && " + "openssl req" + ec +
        "-keyout server.key -out server.csr -subj /CN=127.0.0.1 && " +
        "printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext && " +
        "openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 "
        "-extfile san.ext && chmod 644 server.key";
    if (std::system(script.c_str()) != 0) throw std::runtime_error("openssl failed: see " + d + "/openssl.log");
  }
  // The broker's listener lines.
  std::string BrokerConfig() const {
    return "cafile " + ca + "\ncertfile " + serverCert + "\nkeyfile " + serverKey + "\n";
  }
};

}  // namespace kolvat::test
