/*
 * Runs the web view: WebService loads the stored settings and, while they are enabled, builds a
 * WebServer over its WebExchange and then a WebFeed that listens to the document and pushes
 * snapshots and trend points into that exchange. Start creates the server first and attaches the
 * feed only once listening succeeds. Stop detaches and drops the feed before the server, then
 * empties the trends so that a later Start refills them from the history. Apply and ReplaceKey
 * always stop first, so the old server is destroyed before one with the new settings is built.
 */
#include "core/web/web_service.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>

#include "core/doc/kolvat_doc.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

// Certificate and key files are read whole; a file too large for a PEM is no certificate.
bool ReadPem(const std::string& path, std::string& out) {
  // 1 << 20 is 1 MiB. A file of exactly that size passes, one byte more fails, and an empty or
  // unopenable file fails too.
  constexpr std::streamsize kMaxPem = 1 << 20;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return !out.empty() && static_cast<std::streamsize>(out.size()) <= kMaxPem;
}

}  // namespace

WebFeed::WebFeed(const CKolvatDoc& doc, WebExchange& exchange) : doc_(doc), exchange_(exchange) {
  // The history held so far, once, as the server starts.
  for (std::size_t i = 0; i < doc_.HistorySize(); ++i) exchange_.Trends().Append(doc_.PointAt(i));
}

// linkOk_ is kept for every later snapshot. A good read publishes nothing here, because
// StatusChanged publishes once its point and events are in the document.
void WebFeed::CurrentDataRead(bool ok) {
  linkOk_ = ok;
  if (!ok) PublishNow();
}

// Only the newest point is copied. The guard keeps PointAt(size - 1) from wrapping to a huge index
// on an empty history.
void WebFeed::PointAppended() {
  if (doc_.HistorySize() > 0) exchange_.Trends().Append(doc_.PointAt(doc_.HistorySize() - 1));
}

void WebFeed::HistoryReset() {
  exchange_.Trends().Reset();
  for (std::size_t i = 0; i < doc_.HistorySize(); ++i) exchange_.Trends().Append(doc_.PointAt(i));
}

// The names may be what changed, so the cached copy is dropped and PublishNow rebuilds it; the
// mask is not looked at.
void WebFeed::SettingsChanged(unsigned) {
  names_.reset();
  PublishNow();
}

// The cache is only dropped here; the new events reach the page with the next publish.
void WebFeed::AlarmEventsAdded(std::size_t) { events_.reset(); }

// Names and events are rebuilt only after being dropped, so successive snapshots share one copy of
// each until a settings change or new alarm events.
void WebFeed::PublishNow() {
  if (!names_) names_ = std::make_shared<const WebParamNames>(doc_.Names.ParamName);
  if (!events_) events_ = NewestEvents(doc_.Alarms());
  exchange_.Publish(std::make_shared<const WebSnapshot>(WebSnapshotOf(doc_, linkOk_, names_, events_)));
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
      // The top byte of a host-order address is its first octet, so every 127.x.x.x loopback
      // address is skipped.
      if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
      char text[INET_ADDRSTRLEN] = {};
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.emplace_back(text);
    }
    ::freeifaddrs(list);
  }
  if (out.empty()) out.emplace_back("127.0.0.1");
  return out;
}

WebService::WebService(CKolvatDoc& doc, SettingsBackend& backend, Clock& clock)
    : doc_(doc), backend_(backend), settings_(LoadWebSettings(backend)), exchange_(clock) {
  if (settings_.enabled) Start();
}

WebService::~WebService() { Stop(); }

bool WebService::Apply(const WebSettings& settings) {
  Stop();
  settings_ = SanitisedWebSettings(settings);
  const bool stored = SaveWebSettings(backend_, settings_);
  if (settings_.enabled) Start();
  return stored;
}

bool WebService::ReplaceKey() {
  WebSettings s = settings_;
  s.key = NewAccessKey();
  return Apply(s);
}

std::string WebService::StatusText() const {
  if (!settings_.enabled) return "";
  if (!Running()) return "Веб-просмотр: " + error_;
  return Format("Веб-просмотр: порт %d, %s", Port(), settings_.network ? "сеть" : "только этот компьютер");
}

void WebService::Start() {
  error_.clear();
  WebServerConfig config;
  config.network = settings_.network;
  config.port = settings_.port;
  // A key is demanded only when serving the network; the local-only mode asks for none.
  config.keyNeeded = settings_.network;
  config.key = settings_.key;
  if (settings_.Https()) {
    if (!ReadPem(settings_.certFile, config.certPem) || !ReadPem(settings_.keyFile, config.keyPem)) {
      error_ = "не удалось прочитать файл сертификата или ключа";
      return;
    }
  }
  server_ = std::make_unique<WebServer>(std::move(config), exchange_);
  // On failure error_ holds the server's reason for StatusText, and no feed is made, so the
  // document never publishes to an exchange nobody serves.
  if (!server_->Start(error_)) {
    server_.reset();
    return;
  }
  // Made only after the server listens. Its constructor loads the whole history into the trends,
  // and PublishNow gives a first snapshot before any tick.
  feed_ = std::make_unique<WebFeed>(doc_, exchange_);
  doc_.Changes.Listen(*feed_);
  feed_->PublishNow();
}

void WebService::Stop() {
  if (feed_) {
    // Forget comes before reset, so the document is never left calling a destroyed listener.
    doc_.Changes.Forget(*feed_);
    feed_.reset();
  }
  server_.reset();
  exchange_.Trends().Reset();
}

}  // namespace kolvat
