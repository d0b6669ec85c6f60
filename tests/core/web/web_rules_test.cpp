/*
 * Tests the web feature's pure rules by calling them directly, with no server or sockets.
 * RouteRequest turns a method, path, key, key requirement and host into a status and resource.
 * RefusalText gives refusal bodies, ParseTrendRequest reads the trend query, and PageWithKey fills
 * the page. The settings functions make, check, compare, load, save and link access keys. The
 * settings tests go through an in-memory store, so loading and saving touch nothing outside the
 * test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "core/web/web_routes.h"
#include "core/web/web_settings.h"
#include "tests/support/memory_settings.h"

namespace kolvat {
namespace {

// A 32-character lowercase hex key passed as the stored key. Other cases change one character or
// the length of it, to show that the whole string is compared.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// Each row is one request and its expected decision. With keyNeeded true, a host of "x" is
// accepted. The host is only judged in the rows where keyNeeded is false, and there a wrong host
// gives 403.
TEST(WebRoutes, MethodsPathsKeysAndHostsDecideTheAnswer) {
  // One empty optional serves both as a missing key and as a missing Host header.
  const std::optional<std::string_view> none;
  const struct {
    const char* method;
    const char* path;
    std::optional<std::string_view> key;
    // True means the key is demanded. False means no key is asked for, but the Host must name this
    // computer.
    bool keyNeeded;
    std::optional<std::string_view> host;
    WebDecision decision;
  } cases[] = {
      {"GET", "/", kKey, true, "192.0.2.1:8088", {200, WebResource::Page}},
      {"GET", "/app.js", kKey, true, "x", {200, WebResource::Script}},
      {"GET", "/app.css", kKey, true, "x", {200, WebResource::Style}},
      {"GET", "/api/now", kKey, true, "x", {200, WebResource::Snapshot}},
      {"GET", "/api/events", kKey, true, "x", {200, WebResource::Events}},
      {"GET", "/api/trend", kKey, true, "x", {200, WebResource::Trend}},
      // The key: missing, wrong, one character short, empty.
      {"GET", "/api/now", none, true, "x", {401, WebResource::None}},
      {"GET", "/api/now", "0123456789abcdef0123456789abcdee", true, "x", {401, WebResource::None}},
      {"GET", "/", "0123456789abcdef0123456789abcde", true, "x", {401, WebResource::None}},
      {"GET", "/", "", true, "x", {401, WebResource::None}},
      // Only GET: refused before the key is looked at.
      {"POST", "/api/now", kKey, true, "x", {405, WebResource::None}},
      {"PUT", "/", none, true, "x", {405, WebResource::None}},
      {"DELETE", "/", kKey, false, "127.0.0.1", {405, WebResource::None}},
      {"HEAD", "/", kKey, false, "127.0.0.1", {405, WebResource::None}},
      {"get", "/", kKey, false, "127.0.0.1", {405, WebResource::None}},
      // Paths that climb, or that the page does not have.
      {"GET", "/../etc/passwd", kKey, true, "x", {400, WebResource::None}},
      {"GET", "/api/../app.js", kKey, true, "x", {400, WebResource::None}},
      {"GET", "/./app.js", kKey, true, "x", {400, WebResource::None}},
      {"GET", "/..\\app.js", kKey, true, "x", {400, WebResource::None}},
      {"GET", "..", kKey, true, "x", {400, WebResource::None}},
      {"GET", "", kKey, true, "x", {400, WebResource::None}},
      {"GET", "/etc/passwd", kKey, true, "x", {404, WebResource::None}},
      {"GET", "/app.js/", kKey, true, "x", {404, WebResource::None}},
      {"GET", "//app.js", kKey, true, "x", {404, WebResource::None}},
      // This computer only: no key, but the host must be this computer.
      {"GET", "/api/now", none, false, "127.0.0.1:8088", {200, WebResource::Snapshot}},
      {"GET", "/api/now", none, false, "localhost:8088", {200, WebResource::Snapshot}},
      {"GET", "/api/now", none, false, "[::1]:8088", {200, WebResource::Snapshot}},
      {"GET", "/api/now", none, false, "127.0.0.1", {200, WebResource::Snapshot}},
      {"GET", "/api/now", none, false, "evil.example:8088", {403, WebResource::None}},
      {"GET", "/api/now", none, false, "127.0.0.1.evil.example", {403, WebResource::None}},
      {"GET", "/api/now", none, false, "localhost:80x", {403, WebResource::None}},
      {"GET", "/api/now", none, false, none, {403, WebResource::None}},
  };
  // The message prints key and host through value_or, so a failing row still names its inputs when
  // they are absent.
  for (const auto& c : cases) {
    EXPECT_EQ(RouteRequest(c.method, c.path, c.key, c.keyNeeded, kKey, c.host), c.decision)
        << c.method << " " << c.path << " key " << c.key.value_or("(none)") << " host " << c.host.value_or("(none)");
  }
}

// Each refusal status must give nonempty text with no brace, equals sign or double quote. A
// refusal body therefore cannot carry a JSON object or a key=value pair.
TEST(WebRoutes, RefusalsCarryNoValues) {
  for (int status : {400, 401, 403, 404, 405}) {
    const std::string text = RefusalText(status);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("{}=\""), std::string::npos) << text;
  }
}

// Each part is optional, and any part that is given but malformed makes the whole result empty. A
// bad part is never dropped while the rest is kept.
TEST(WebRoutes, TrendRequestsAreParsedWhole) {
  const auto parse = [](std::optional<std::string_view> r, std::optional<std::string_view> w,
                        std::optional<std::string_view> g) { return ParseTrendRequest(r, w, g); };
  // Worked example: "0,3,11,3" becomes {0, 3, 11}. The repeated 3 is dropped and the order of
  // first appearance is kept.
  const auto week = parse("all", "400", "0,3,11,3");
  ASSERT_TRUE(week);
  EXPECT_EQ(week->range, TrendRange::All);
  EXPECT_EQ(week->width, 400);
  EXPECT_EQ(week->graphs, (std::vector<int>{0, 3, 11}));
  // Width is clamped rather than refused: 1 rises to kTrendMinWidth and 99999 falls to
  // kTrendMaxWidth. An empty graph list is accepted, while an empty width is refused.
  EXPECT_EQ(parse("day", "1", std::nullopt)->width, kTrendMinWidth);
  EXPECT_EQ(parse(std::nullopt, "99999", "")->width, kTrendMaxWidth);
  // With every part missing, the range defaults to Hour.
  EXPECT_EQ(parse(std::nullopt, std::nullopt, std::nullopt)->range, TrendRange::Hour);
  // Each triple must be refused. The cases are an unknown range "week", a width with a trailing
  // letter, an empty width, graphs 12 and -1 outside the accepted set, an empty item, a trailing
  // comma and a leading space.
  for (const auto& [r, w, g] :
       std::initializer_list<std::tuple<const char*, const char*, const char*>>{{"week", "400", "0"},
                                                                                {"hour", "40x", "0"},
                                                                                {"hour", "", "0"},
                                                                                {"hour", "400", "12"},
                                                                                {"hour", "400", "-1"},
                                                                                {"hour", "400", "1,,2"},
                                                                                {"hour", "400", "1,"},
                                                                                {"hour", "400", " 1"}}) {
    EXPECT_FALSE(parse(r, w, g)) << r << " " << w << " " << g;
  }
}

// With a key, both asset links carry it as ?k=, and no {{KEY}} placeholder may be left in the
// page.
TEST(WebRoutes, PageLinksCarryTheKeyOnlyWhenGiven) {
  const std::string withKey = PageWithKey(kKey);
  EXPECT_NE(withKey.find(std::string("app.js?k=") + kKey), std::string::npos);
  EXPECT_NE(withKey.find(std::string("app.css?k=") + kKey), std::string::npos);
  EXPECT_EQ(withKey.find("{{KEY}}"), std::string::npos);
  // The snapshot goes into its data block; nothing in it can end the block.
  const std::string page = PageWithKey("", R"({"name":"</script><script>alert(1)</script>"})");
  EXPECT_NE(
      page.find(R"(<script type="application/json" id="now">{"name":"<\/script><script>alert(1)<\/script>"}</script>)"),
      std::string::npos);
  // An empty key leaves the asset links bare, with no ?k= anywhere.
  const std::string local = PageWithKey("");
  EXPECT_NE(local.find("src=\"app.js\""), std::string::npos);
  EXPECT_EQ(local.find("?k="), std::string::npos);
  // Nothing from outside the program: no address of another host anywhere in the page.
  for (WebResource r : {WebResource::Page, WebResource::Script, WebResource::Style})
    EXPECT_EQ(AssetOf(r).body.find("//"), std::string_view::npos) << static_cast<int>(r);
}

// Fifty fresh keys must all pass IsAccessKey and all differ. The refused cases show that only
// exactly 32 lowercase hex digits are accepted: uppercase, 31 or 33 characters, a 'g' and the
// empty string all fail.
TEST(WebSettings, KeysAreRandomHexOfSixteenBytesAndCompareWhole) {
  std::set<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    const std::string key = NewAccessKey();
    EXPECT_TRUE(IsAccessKey(key)) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 50u);
  EXPECT_TRUE(SameKey(kKey, kKey));
  EXPECT_FALSE(SameKey("", ""));  // no key stored lets nobody in
  EXPECT_FALSE(SameKey(std::string(kKey) + "0", kKey));
  EXPECT_FALSE(SameKey("1123456789abcdef0123456789abcdef", kKey));
  for (const char* bad : {"", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcde",
                          "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
    EXPECT_FALSE(IsAccessKey(bad)) << bad;
}

// An empty store loads as disabled, this computer only, on the default port. It also gets a newly
// made key, so loading never yields an empty key.
TEST(WebSettings, StoredSettingsComeBackAndBadOnesAreMadeUsable) {
  test::MemorySettings store;
  const WebSettings fresh = LoadWebSettings(store);
  EXPECT_FALSE(fresh.enabled);
  EXPECT_FALSE(fresh.network);
  EXPECT_EQ(fresh.port, kWebDefaultPort);
  EXPECT_TRUE(IsAccessKey(fresh.key));

  // The fields go in this order: enabled, port, network, key, certificate file, key file.
  // Sanitising trims the spaces around the certificate path before the save.
  WebSettings s{true, 9000, true, kKey, " /etc/cert.pem ", "/etc/key.pem"};
  ASSERT_TRUE(SaveWebSettings(store, SanitisedWebSettings(s)));
  const WebSettings back = LoadWebSettings(store);
  EXPECT_EQ(back, (WebSettings{true, 9000, true, kKey, "/etc/cert.pem", "/etc/key.pem"}));
  // Https() is true because both a certificate file and a key file are set.
  EXPECT_TRUE(back.Https());

  // Values written straight into the store skip sanitising. On load, a port of 70000 falls back to
  // the default, and a key that is not 32 hex digits is replaced by a new random one.
  store.values["Web/Port"] = 70000;
  store.values["Web/AccessKey"] = std::string("guessable");
  const WebSettings fixed = LoadWebSettings(store);
  EXPECT_EQ(fixed.port, kWebDefaultPort);
  EXPECT_TRUE(IsAccessKey(fixed.key));
  EXPECT_NE(fixed.key, "guessable");
}

// The scheme is https only when both files are set. The ?k= query is added only when network is
// true.
TEST(WebSettings, LinksNameTheSchemeHostPortAndKey) {
  WebSettings s{true, 8088, false, kKey, "", ""};
  EXPECT_EQ(WebPageLink(s, "127.0.0.1"), "http://127.0.0.1:8088/");
  s.network = true;
  EXPECT_EQ(WebPageLink(s, "192.0.2.5"), std::string("http://192.0.2.5:8088/?k=") + kKey);
  s.certFile = "c.pem";
  s.keyFile = "k.pem";
  EXPECT_EQ(WebPageLink(s, "192.0.2.5"), std::string("https://192.0.2.5:8088/?k=") + kKey);
}

}  // namespace
}  // namespace kolvat
