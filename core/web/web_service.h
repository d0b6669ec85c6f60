#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/doc/doc_changes.h"
#include "core/web/web_exchange.h"
#include "core/web/web_server.h"
#include "core/web/web_settings.h"

namespace kolvat {

class CKolvatDoc;
class Clock;
class SettingsBackend;

// Hands the document's state to the web server: a snapshot at the end of every tick (and after
// a reset or an acknowledgement), each new point to the trends' copy. Runs on the tick's thread
// and never waits for the server.
class WebFeed : public DocumentListener {
public:
  WebFeed(const CKolvatDoc& doc, WebExchange& exchange);

  // A failed read ends its tick here; a good one at StatusChanged, after its point and events.
  void CurrentDataRead(bool ok) override;
  void PointAppended() override;
  void HistoryReset() override;
  void SettingsChanged(unsigned mask) override;
  void AlarmEventsAdded(std::size_t count) override;
  void StatusChanged() override { PublishNow(); }
  void PublishNow();

private:
  const CKolvatDoc& doc_;
  WebExchange& exchange_;
  bool linkOk_ = false;
  std::shared_ptr<const WebParamNames> names_;
  std::shared_ptr<const std::vector<AlarmEvent>> events_;
};

// The IPv4 addresses of this computer's network interfaces other than the loopback, for the
// link a phone opens; "127.0.0.1" only when there is none.
std::vector<std::string> LocalAddresses();

// The web view as the program runs it: the settings of the section "Web", and while they switch
// it on, the server with the document's feed listening (after every other listener).
class WebService {
public:
  WebService(CKolvatDoc& doc, SettingsBackend& backend, Clock& clock);
  ~WebService();
  WebService(const WebService&) = delete;
  WebService& operator=(const WebService&) = delete;

  const WebSettings& Settings() const { return settings_; }
  // Stores the settings (sanitised) and serves by them from now on: every connection of the
  // last server is ended, so a replaced key stops working at once. False when they could not be
  // stored; they are used all the same.
  bool Apply(const WebSettings& settings);
  // A new access key, stored and in force at once: every connection made with the old one ends.
  // False when it could not be stored; it is used all the same.
  bool ReplaceKey();

  bool Running() const { return server_ && server_->Running(); }
  int Port() const { return server_ ? server_->Port() : 0; }
  // "Веб-просмотр: ..." for the dialog and the status bar; "" while it is off.
  std::string StatusText() const;
  // The link to the page on this computer, or on the network at host.
  std::string Link(const std::string& host) const { return WebPageLink(settings_, host); }
  WebExchange& Exchange() { return exchange_; }

private:
  void Start();
  void Stop();

  CKolvatDoc& doc_;
  SettingsBackend& backend_;
  WebSettings settings_;
  WebExchange exchange_;
  std::unique_ptr<WebServer> server_;
  std::unique_ptr<WebFeed> feed_;
  std::string error_;
};

}  // namespace kolvat
