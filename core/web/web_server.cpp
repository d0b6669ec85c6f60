/*
 * Runs the web view on libmicrohttpd with one thread per connection. Answer routes each request
 * through RouteRequest and serves the page, its assets, snapshot JSON or trend JSON, or opens a
 * server-sent event stream. Each stream has a Stream state owned by its response and deleted by
 * FreeStream. ReadStream pulls snapshots from WebExchange and blocks in WaitNewer for up to
 * heartbeatMs per call. Stop sets stopping_ and wakes the exchange before stopping the daemon, so
 * blocked stream threads end their streams instead of waiting out their timeout.
 */
#include "core/web/web_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "core/text/format.h"
#include "core/web/web_exchange.h"
#include "core/web/web_routes.h"

namespace kolvat {

namespace {

// An SSE stream's own state: what it still has to send of the last snapshot.
struct Stream {
  WebExchange* exchange = nullptr;
  const std::atomic<bool>* stopping = nullptr;
  int heartbeatMs = 0;
  // Sequence number of the last snapshot sent on this stream; 0 before the first one.
  std::uint64_t seq = 0;
  // False until the first read, which sends the retry line and the latest snapshot without
  // waiting.
  bool started = false;
  // The message being sent; a new one is fetched only once sent reaches its size.
  std::string pending;
  std::size_t sent = 0;
};

std::optional<std::string_view> Argument(MHD_Connection* c, const char* name) {
  const char* v = MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, name);
  if (v == nullptr) return std::nullopt;
  return std::string_view(v);
}

std::optional<std::string_view> HeaderValue(MHD_Connection* c, const char* name) {
  const char* v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
  if (v == nullptr) return std::nullopt;
  return std::string_view(v);
}

void AddCommonHeaders(MHD_Response* r) {
  MHD_add_response_header(r, "Cache-Control", "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  MHD_add_response_header(r, "Referrer-Policy", "no-referrer");
  MHD_add_response_header(r, "X-Frame-Options", "DENY");
  MHD_add_response_header(r, "Content-Security-Policy",
                          "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                          "img-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
}

MHD_Result Send(MHD_Connection* c, unsigned status, std::string_view body, std::string_view type) {
  // MHD_RESPMEM_MUST_COPY makes the library copy the body, so temporaries such as PageWithKey's
  // result can be passed. Destroying the response after queuing only drops this function's
  // reference.
  MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (r == nullptr) return MHD_NO;
  MHD_add_response_header(r, "Content-Type", std::string(type).c_str());
  AddCommonHeaders(r);
  if (status == MHD_HTTP_METHOD_NOT_ALLOWED) MHD_add_response_header(r, "Allow", "GET");
  const MHD_Result result = MHD_queue_response(c, status, r);
  MHD_destroy_response(r);
  return result;
}

// On the first call, pending is "retry: 2000\n\n" plus a data line if a snapshot exists. Later
// calls wait in WaitNewer. If that wait times out, item.seq equals s->seq, pending is cleared and
// then set to the ":\n\n" comment. Each call copies at most max bytes; whatever remains of pending
// goes out on later calls before any new wait.
ssize_t ReadStream(void* cls, std::uint64_t, char* buf, std::size_t max) {
  auto* s = static_cast<Stream*>(cls);
  if (s->sent >= s->pending.size()) {
    if (s->stopping->load()) return MHD_CONTENT_READER_END_OF_STREAM;
    WebExchange::Item item;
    if (!s->started) {
      s->started = true;
      item = s->exchange->Latest();
      s->pending = "retry: 2000\n\n";
    } else {
      item = s->exchange->WaitNewer(s->seq, s->heartbeatMs, *s->stopping);
      if (s->stopping->load()) return MHD_CONTENT_READER_END_OF_STREAM;
      s->pending.clear();
    }
    s->sent = 0;
    // A null JSON, or a sequence already sent, adds no data line.
    if (item.json && item.seq != s->seq) {
      s->seq = item.seq;
      // Only the newest snapshot is ever held: a client that reads slowly skips to it.
      s->pending += "data: " + *item.json + "\n\n";
    } else if (s->pending.empty()) {
      s->pending = ":\n\n";  // keeps the connection alive and finds a client that is gone
    }
  }
  const std::size_t n = std::min(max, s->pending.size() - s->sent);
  std::memcpy(buf, s->pending.data() + s->sent, n);
  s->sent += n;
  return static_cast<ssize_t>(n);
}

void FreeStream(void* cls) { delete static_cast<Stream*>(cls); }

}  // namespace

struct WebServer::Callbacks {
  static MHD_Result Answer(void* cls, MHD_Connection* c, const char* url, const char* method, const char*, const char*,
                           std::size_t* uploadSize, void** requestState) {
    auto* server = static_cast<WebServer*>(cls);
    // A body (of a refused method) is never read: the answer goes before it.
    (void)uploadSize;
    (void)requestState;
    // url is the path without its query; the library supplies the "k" argument and the Host header
    // separately.
    const WebDecision d = RouteRequest(method, url, Argument(c, "k"), server->config_.keyNeeded, server->config_.key,
                                       HeaderValue(c, "Host"));
    if (d.status != 200)
      return Send(c, static_cast<unsigned>(d.status), RefusalText(d.status), "text/plain; charset=utf-8");
    switch (d.resource) {
      case WebResource::Page: {
        const WebExchange::Item item = server->exchange_.Latest();
        // Embedding the current JSON lets the page show values before the stream's first message;
        // "null" is sent when nothing has been published, and the script skips it.
        return Send(c, MHD_HTTP_OK,
                    PageWithKey(server->config_.keyNeeded ? server->config_.key : "", item.json ? *item.json : "null"),
                    AssetOf(d.resource).contentType);
      }
      case WebResource::Script:
      case WebResource::Style: return Send(c, MHD_HTTP_OK, AssetOf(d.resource).body, AssetOf(d.resource).contentType);
      case WebResource::Snapshot: {
        const WebExchange::Item item = server->exchange_.Latest();
        return Send(c, MHD_HTTP_OK, item.json ? *item.json : std::string("null"), "application/json");
      }
      case WebResource::Trend: {
        const std::optional<TrendRequest> request =
            ParseTrendRequest(Argument(c, "range"), Argument(c, "width"), Argument(c, "graphs"));
        if (!request) return Send(c, MHD_HTTP_BAD_REQUEST, RefusalText(400), "text/plain; charset=utf-8");
        return Send(c, MHD_HTTP_OK, server->exchange_.Trends().Json(*request, server->exchange_.TrendGraphs()),
                    "application/json");
      }
      case WebResource::Events: {
        auto stream = std::make_unique<Stream>();
        stream->exchange = &server->exchange_;
        stream->stopping = &server->stopping_;
        stream->heartbeatMs = server->config_.heartbeatMs;
        MHD_Response* r =
            MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, ReadStream, stream.get(), FreeStream);
        if (r == nullptr) return MHD_NO;
        // Ownership passes here: if response creation failed, unique_ptr frees the Stream; once
        // created, the response owns it and FreeStream deletes it.
        stream.release();
        MHD_add_response_header(r, "Content-Type", "text/event-stream; charset=utf-8");
        AddCommonHeaders(r);
        const MHD_Result result = MHD_queue_response(c, MHD_HTTP_OK, r);
        MHD_destroy_response(r);
        return result;
      }
      case WebResource::None: break;
    }
    return Send(c, MHD_HTTP_NOT_FOUND, RefusalText(404), "text/plain; charset=utf-8");
  }

  static void Notify(void* cls, MHD_Connection* c, void**, MHD_ConnectionNotificationCode code) {
    auto* server = static_cast<WebServer*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      ++server->connections_;
      // A small send buffer: a client that stops reading fills it soon and is then dropped as
      // idle, instead of having the kernel keep megabytes for it.
      if (const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)) {
        // sendBuffer comes from the config; the result of setsockopt is not checked, so a refused
        // size leaves the kernel default.
        const int size = server->config_.sendBuffer;
        ::setsockopt(info->connect_fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      }
    } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
      --server->connections_;
    }
  }
};

WebServer::WebServer(WebServerConfig config, WebExchange& exchange) : config_(std::move(config)), exchange_(exchange) {}

WebServer::~WebServer() { Stop(); }

bool WebServer::Start(std::string& error) {
  // Calling Start while already running does nothing and reports success.
  if (daemon_ != nullptr) return true;
  stopping_ = false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(config_.port));
  address.sin_addr.s_addr = htonl(config_.network ? INADDR_ANY : INADDR_LOOPBACK);

  const bool tls = !config_.certPem.empty() && !config_.keyPem.empty();
  if (tls && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
    error = "библиотека libmicrohttpd собрана без HTTPS";
    return false;
  }
  // MHD_USE_ITC: a connection's thread tells the listening thread when it ends, so its place under
  // the cap is free at once (without it, a closed connection held its place until the next accept).
  unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ITC;
  if (tls) flags |= MHD_USE_TLS;
  // ASan needs more stack than the plain build; both stay far below the default 8 MiB per thread.
  constexpr std::size_t kStack = 1024 * 1024;
  // Without TLS, the first entry is MHD_OPTION_END, so the array ends at once and the key and
  // certificate are never read. The pointers point into config_'s strings, which live as long as
  // the server.
  MHD_OptionItem tlsOptions[] = {
      {tls ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END, 0, const_cast<char*>(config_.keyPem.c_str())},
      {tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0, const_cast<char*>(config_.certPem.c_str())},
      {MHD_OPTION_END, 0, nullptr},
  };
  // errno is cleared so that after a failed start it holds the start's own error, which picks the
  // message below.
  errno = 0;
  daemon_ = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &Callbacks::Answer, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
      MHD_OPTION_CONNECTION_LIMIT, config_.connectionLimit, MHD_OPTION_CONNECTION_TIMEOUT, config_.idleSeconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, config_.requestMemory, MHD_OPTION_THREAD_STACK_SIZE, kStack,
      MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::Notify, this, MHD_OPTION_ARRAY, tlsOptions, MHD_OPTION_END);
  if (daemon_ == nullptr) {
    const int code = errno;
    if (code == EADDRINUSE)
      error = Format("порт %d занят другой программой", config_.port);
    else if (code == EACCES)
      error = Format("нет права открыть порт %d", config_.port);
    else if (tls)
      error = "не удалось начать HTTPS: проверьте файлы сертификата и ключа";
    else
      error = Format("не удалось открыть порт %d", config_.port);
    return false;
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  // Reads back the port actually bound, so a configured port 0 reports the port the system chose.
  port_ = info != nullptr ? info->port : config_.port;
  return true;
}

void WebServer::Stop() {
  if (daemon_ == nullptr) return;
  // stopping_ is set and the streams are woken before MHD_stop_daemon, so each blocked ReadStream
  // sees the stop and ends its stream.
  stopping_ = true;
  exchange_.Wake();
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

}  // namespace kolvat
