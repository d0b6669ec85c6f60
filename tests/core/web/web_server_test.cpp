/*
 * Runs a real WebServer on a loopback port and drives it over sockets with the test client,
 * feeding it from a WebExchange. The fixture publishes a marked snapshot before each Start, so the
 * very first request already has data. The cases cover key checks, method and path refusals,
 * oversized requests, the connection cap, stalled and idle clients, the host check without a key,
 * stopping, and HTTPS through openssl and curl. Every refusal is also searched for the "VALUE"
 * mark, which proves that no snapshot text reached that client.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/web/web_exchange.h"
#include "core/web/web_server.h"
#include "core/web/web_settings.h"
#include "tests/core/web/web_client.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/temp_dir.h"

namespace kolvat {
namespace {

using test::BodyOf;
using test::RawClient;
using test::Request;
using test::StatusOf;

// Guarded servers demand this key, and requests carry it as ?k=.
constexpr const char* kKey = "00112233445566778899aabbccddeeff";

// A snapshot whose long names carry a mark no refusal could contain by chance.
std::shared_ptr<const WebSnapshot> MarkedSnapshot(std::size_t nameLength = 8) {
  // Every parameter name is "VALUE" followed by nameLength x's. Any answer containing "VALUE"
  // therefore holds snapshot data, and larger nameLength values make larger snapshots.
  auto names = std::make_shared<WebParamNames>();
  for (auto& n : *names) n = "VALUE" + std::string(nameLength, 'x');
  WebSnapshot s;
  s.names = names;
  // The validity and link flags are set and one temperature is given a value, so the published
  // snapshot is not an empty default.
  s.curDataValid = s.paramsValid = s.linkOk = true;
  s.current.Term[0] = 1600;
  return std::make_shared<const WebSnapshot>(std::move(s));
}

struct ServerFixture : ::testing::Test {
  test::FakeClock clock;
  WebExchange exchange{clock};
  std::unique_ptr<WebServer> server;

  // Publishing comes before the server is built, so the first request finds a snapshot. A failed
  // Start ends the test with the server's error text.
  void Start(WebServerConfig config) {
    exchange.Publish(MarkedSnapshot());
    server = std::make_unique<WebServer>(std::move(config), exchange);
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
  }
  static WebServerConfig Guarded() {
    WebServerConfig c;
    c.keyNeeded = true;  // as on the network, but listening on 127.0.0.1 only
    c.key = kKey;
    return c;
  }
  int Port() const { return server->Port(); }
  // Waits (bounded) until the server holds at most n connections.
  bool ConnectionsFallTo(int n, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      if (server->Connections() <= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

TEST_F(ServerFixture, WithoutTheKeyOrWithAWrongOneNothingIsShown) {
  Start(Guarded());
  // This differs from kKey only in its last two characters.
  const std::string wrong = "?k=00112233445566778899aabbccddeefe";
  for (const char* path : {"/", "/app.js", "/app.css", "/api/now", "/api/events", "/api/trend?range=all"}) {
    for (const std::string& query : {std::string(), wrong, std::string("?k=")}) {
      std::string target = path;
      // When the path already has a query, the key goes after '&' with its '?' dropped. For
      // example, "/api/trend?range=all" becomes "/api/trend?range=all&k=...".
      target += target.find('?') == std::string::npos ? query : (query.empty() ? "" : "&" + query.substr(1));
      const std::string r = Request(Port(), "GET", target);
      EXPECT_EQ(StatusOf(r), 401) << target;
      EXPECT_EQ(r.find("VALUE"), std::string::npos) << target;
      // A body with no '{' shows that the refusal carries no JSON.
      EXPECT_EQ(BodyOf(r).find('{'), std::string::npos) << target;
    }
  }
  const std::string ok = Request(Port(), "GET", std::string("/api/now?k=") + kKey);
  ASSERT_EQ(StatusOf(ok), 200) << ok;
  const auto s = nlohmann::json::parse(BodyOf(ok));
  EXPECT_EQ(s["fields"][0]["name"], "VALUExxxxxxxx");
  // Answers that carry data must forbid caching and send a policy that denies every source by
  // default.
  EXPECT_NE(ok.find("Cache-Control: no-store"), std::string::npos);
  EXPECT_NE(ok.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
}

TEST_F(ServerFixture, OnlyGetIsServed) {
  Start(Guarded());
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "HEAD", "CONNECT"}) {
    // Each request carries a 5-byte body announced by Content-Length, so the refusal must also
    // cope with a body on the refused method.
    const std::string r = Request(Port(), method, std::string("/api/now?k=") + kKey, "Content-Length: 5\r\n\r\nhello");
    // HEAD's answer has no body, but the status tells all the same.
    EXPECT_EQ(StatusOf(r), 405) << method << "\n" << r;
    // The 405 answer must name GET as the only allowed method.
    EXPECT_NE(r.find("Allow: GET"), std::string::npos) << method;
    EXPECT_EQ(r.find("VALUE"), std::string::npos) << method;
  }
}

TEST_F(ServerFixture, NoPathLeadsOutOfThePage) {
  Start(Guarded());
  const std::string key = std::string("?k=") + kKey;
  // The paths include percent-encoded dots, slashes and backslashes. Either 400 or 404 is
  // accepted, and "root:" in the answer would show that a system password file was read.
  for (const std::string path :
       {"/../etc/passwd", "/../../../../etc/passwd", "/%2e%2e/etc/passwd", "/api/..%2f..%2fetc%2fpasswd",
        "/..%5c..%5cetc%5cpasswd", "/./app.js", "/etc/passwd", "/app.js/../../etc/passwd", "/%2e%2e%2fetc%2fpasswd"}) {
    const std::string r = Request(Port(), "GET", path + key);
    const int status = StatusOf(r);
    EXPECT_TRUE(status == 400 || status == 404) << path << " " << status;
    EXPECT_EQ(r.find("root:"), std::string::npos) << path;
  }
}

TEST_F(ServerFixture, OversizedRequestsAreRefused) {
  Start(Guarded());
  // A 64 KiB path in one request and a 64 KiB header line in the other, each sent to the server.
  const std::string longPath = "/" + std::string(64 * 1024, 'a');
  const std::string longHeader = "X-Filler: " + std::string(64 * 1024, 'b') + "\r\n";
  for (const auto& [path, extra] :
       {std::pair{longPath, std::string()}, std::pair{std::string("/api/now?k=") + kKey, longHeader}}) {
    const std::string r = Request(Port(), "GET", path, extra);
    const int status = StatusOf(r);
    // Refused with 414 or 431, or cut off: never served.
    EXPECT_TRUE(status == 0 || status == 414 || status == 431 || status == 400) << status;
    EXPECT_EQ(r.find("VALUE"), std::string::npos);
  }
}

// A hundred clients each open an event stream at once. Exactly 32 must stream and the other 68
// must be closed.
TEST_F(ServerFixture, TheConnectionCapHoldsAgainstAHundredAtOnce) {
  Start(Guarded());
  const long before = test::ResidentKb();
  std::vector<std::unique_ptr<RawClient>> clients;
  const std::string request = std::string("GET /api/events?k=") + kKey + " HTTP/1.1\r\nHost: x\r\n\r\n";
  for (int i = 0; i < 100; ++i) {
    clients.push_back(std::make_unique<RawClient>(Port()));
    clients.back()->Send(request);
  }
  int streaming = 0, refused = 0;
  for (auto& c : clients) {
    // Waits up to 3000 ms, or until "data: " arrives.
    const std::string r = c->Read(3000, "data: ");
    if (StatusOf(r) == 200 && r.find("data: ") != std::string::npos)
      ++streaming;
    else if (c->closed)
      ++refused;
  }
  // The two counts add up to 100, so no client was left hanging, neither served nor closed.
  EXPECT_EQ(streaming, 32);
  EXPECT_EQ(refused, 68);
  EXPECT_LE(server->Connections(), 32);
  // The tick's hand-over goes on while the cap is full; every stream gets the new snapshot.
  exchange.Publish(MarkedSnapshot(3));
  int updated = 0;
  for (auto& c : clients)
    if (!c->closed && c->Read(3000, "VALUExxx\"").find("VALUExxx\"") != std::string::npos) ++updated;
  EXPECT_EQ(updated, 32);
  const long grown = test::ResidentKb() - before;
  // Resident memory may grow by less than 64 MiB while all hundred clients are connected.
  EXPECT_LT(grown, 64 * 1024) << "kB";
  // Destroying the clients closes their sockets. The server must notice and drop its count to zero
  // within 30 seconds.
  clients.clear();
  EXPECT_TRUE(ConnectionsFallTo(0, 30));
  // Room again for a new client once the others are gone.
  EXPECT_EQ(StatusOf(Request(Port(), "GET", std::string("/api/now?k=") + kKey)), 200);
}

// One client never reads while another keeps reading. The server has a 4096-byte send buffer, a 1
// s idle limit and a 50 ms heartbeat.
TEST_F(ServerFixture, AClientThatStopsReadingIsDroppedAndSlowsNoOther) {
  WebServerConfig config = Guarded();
  config.idleSeconds = 1;
  config.sendBuffer = 4096;
  config.heartbeatMs = 50;
  Start(config);
  const std::string request = std::string("GET /api/events?k=") + kKey + " HTTP/1.1\r\nHost: x\r\n\r\n";
  // This client sends its request and then reads nothing until the end of the test.
  RawClient stalled(Port(), 4096);
  ASSERT_TRUE(stalled.Send(request));
  RawClient reader(Port());
  ASSERT_TRUE(reader.Send(request));
  ASSERT_NE(reader.Read(3000, "data: ").find("data: "), std::string::npos);

  // Snapshots of 40 kB each, as fast as a busy tick would never make them.
  std::atomic<bool> done{false};
  // Large snapshots every 20 ms make data pile up on the stalled connection.
  std::thread tick([&] {
    while (!done) {
      exchange.Publish(MarkedSnapshot(1300));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::size_t readerBytes = 0;
  bool dropped = false;
  // Up to 600 rounds of a 50 ms read, about 30 s in all. The loop stops once one connection is
  // left, which is the reader's.
  for (int i = 0; i < 600 && !dropped; ++i) {
    readerBytes += reader.Read(50).size();
    dropped = server->Connections() == 1;
  }
  done = true;
  tick.join();
  EXPECT_TRUE(dropped) << "the stalled client still holds a connection";
  EXPECT_FALSE(reader.closed);
  // The reader must have received over 200 KiB meanwhile, so the stall did not hold it back.
  EXPECT_GT(readerBytes, 200u * 1024u);
  // Its side sees the end once it reads at last.
  for (int i = 0; i < 100 && !stalled.closed; ++i) stalled.Read(2000);
  EXPECT_TRUE(stalled.closed);
}

TEST_F(ServerFixture, AClientThatNeverFinishesItsRequestIsDropped) {
  WebServerConfig config = Guarded();
  config.idleSeconds = 1;
  Start(config);
  RawClient idle(Port());
  // The blank line that ends the headers is never sent. With idleSeconds at 1, the close must come
  // within the 10 s read.
  ASSERT_TRUE(idle.Send("GET / HTTP/1.1\r\nHost: x\r\n"));
  const std::string r = idle.Read(10000);
  EXPECT_TRUE(idle.closed);
  EXPECT_EQ(r.find("VALUE"), std::string::npos);
}

TEST_F(ServerFixture, ThisComputerOnlyNeedsNoKeyButItsOwnName) {
  // A default config needs no key. A request with the client's usual Host gets 200, but a Host
  // naming another machine gets 403 even over loopback.
  Start(WebServerConfig{});
  EXPECT_EQ(StatusOf(Request(Port(), "GET", "/api/now")), 200);
  RawClient c(Port());
  c.Send("GET /api/now HTTP/1.1\r\nHost: rebound.example:8088\r\nConnection: close\r\n\r\n");
  const std::string r = c.Read(5000);
  EXPECT_EQ(StatusOf(r), 403);
  EXPECT_EQ(r.find("VALUE"), std::string::npos);
}

TEST_F(ServerFixture, StoppingEndsEveryStream) {
  Start(Guarded());
  RawClient c(Port());
  c.Send(std::string("GET /api/events?k=") + kKey + " HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_NE(c.Read(3000, "data: ").find("data: "), std::string::npos);
  // Stop must close open event streams, not only stop accepting new ones.
  server->Stop();
  c.Read(3000);
  EXPECT_TRUE(c.closed);
}

// HTTPS with a certificate made for the test by openssl; curl reads the page through it.
TEST_F(ServerFixture, HttpsServesWithTheOperatorsCertificate) {
  // Makes a self-signed certificate for CN localhost in a temporary directory, which requires the
  // openssl command to be present.
  test::TempDir dir;
  const std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout '" + key +
                           "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  WebServerConfig config = Guarded();
  std::ifstream c(cert), k(key);
  config.certPem.assign(std::istreambuf_iterator<char>(c), {});
  config.keyPem.assign(std::istreambuf_iterator<char>(k), {});
  Start(config);
  const std::string command = "curl -s --max-time 20 --cacert '" + cert +
                              "' --resolve localhost:" + std::to_string(Port()) +
                              ":127.0.0.1 'https://localhost:" + std::to_string(Port()) + "/api/now?k=" + kKey + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string body;
  char buf[4096];
  // Collects curl's output until end of file.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) body.append(buf, n);
  ::pclose(pipe);
  EXPECT_NE(body.find("\"VALUExxxxxxxx\""), std::string::npos) << body;
  // Plain HTTP to the HTTPS port gets no value.
  EXPECT_EQ(Request(Port(), "GET", std::string("/api/now?k=") + kKey).find("VALUE"), std::string::npos);
}

}  // namespace
}  // namespace kolvat
