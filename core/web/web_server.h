#pragma once

#include <atomic>
#include <cstddef>
#include <string>

struct MHD_Daemon;

// The web view's HTTP server: GNU libmicrohttpd, a thread per connection behind one listening
// thread, so that a client that stalls holds only its own thread.
namespace kolvat {

class WebExchange;

struct WebServerConfig {
  bool network = false;  // false: 127.0.0.1 only
  int port = 0;          // 0: any free port (tests)
  bool keyNeeded = false;
  std::string key;
  std::string certPem;  // HTTPS when both are given
  std::string keyPem;
  // Bounds: connections at once (past it a new one is closed at once), seconds a connection may
  // make no progress (an idle or stalled client is dropped), bytes for a request's line and
  // headers, the kernel's send buffer per connection.
  unsigned connectionLimit = 32;
  unsigned idleSeconds = 15;
  std::size_t requestMemory = 16 * 1024;
  int sendBuffer = 16 * 1024;
  int heartbeatMs = 5000;  // a stream with nothing new sends a comment this often
};

class WebServer {
public:
  WebServer(WebServerConfig config, WebExchange& exchange);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Listens; false with the reason in Russian when it could not.
  bool Start(std::string& error);
  // Ends every stream and connection and waits for the server's threads.
  void Stop();
  bool Running() const { return daemon_ != nullptr; }
  int Port() const { return port_; }
  int Connections() const { return connections_.load(); }

private:
  struct Callbacks;

  WebServerConfig config_;
  WebExchange& exchange_;
  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace kolvat
