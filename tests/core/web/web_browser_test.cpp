#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "core/doc/catalogue.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/web/web_service.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/temp_dir.h"

// The page in a real browser: Debian's headless Chromium against the document driven by the
// built-in controller, with the web view switched on as the dialog does.
namespace kolvat {
namespace {

// A port free now on 127.0.0.1 (other test runs share the machine).
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string Run(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buf[8192];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

struct BrowserFixture : test::DocFixture {
  test::TempDir profile;
  std::unique_ptr<WebService> web;
  int port = FreePort();

  BrowserFixture() {
    MakeDoc();
    // Colours of the operator's choosing, so that the pictures tell the graphs apart.
    constexpr Colour kPalette[] = {0x0000C0, 0xC00000, 0x008000, 0x0080FF};
    for (std::size_t g = 0; g < std::size(kPalette); ++g) doc->Graphs.GraphColors[g] = kPalette[g];
    WebSettings s;
    s.enabled = true;
    s.port = port;
    web = std::make_unique<WebService>(*doc, settings, clock);
    web->Apply(s);
  }
  ~BrowserFixture() { web.reset(); }

  // Chromium's flags for a test: no network of its own, nothing remembered, a fresh profile. The
  // page's stream never ends, so the DOM is taken when the time-out stops the page.
  std::string Chromium(const std::string& size, const std::string& what) const {
    return "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
           "--disable-background-networking --disable-component-update --disable-sync --disable-extensions "
           "--hide-scrollbars --user-data-dir='" +
           profile.File("chromium") + "' --window-size=" + size + " --timeout=5000 " + what +
           " http://127.0.0.1:" + std::to_string(port) + "/ 2>/dev/null";
  }
  std::string Dom() const { return Run(Chromium("390,844", "--dump-dom")); }
  void Screenshot(const std::string& size, const std::string& file) const {
    Run(Chromium(size, "--screenshot='" + file + "'"));
  }
};

// The text of the element with this id in a dumped DOM.
std::string TextOf(const std::string& dom, const std::string& id) {
  const std::regex re("id=\"" + id + "\"[^>]*>([^<]*)<");
  std::smatch m;
  return std::regex_search(dom, m, re) ? m[1].str() : "(no element " + id + ")";
}

std::string Unescaped(std::string s) {
  for (const auto& [from, to] : {std::pair{"&amp;", "&"}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}}) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
      s.replace(at, std::string(from).size(), to);
  }
  return s;
}

TEST(WebBrowser, ThePageShowsTheCurrentRecordAndARaisedAlarm) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    if (std::getenv("KOLVAT_REQUIRE_BROWSER") != nullptr) FAIL() << "chromium is not installed";
    GTEST_SKIP() << "chromium is not installed";
  }
  BrowserFixture f;
  ASSERT_TRUE(f.web->Running()) << f.web->StatusText();
  f.doc->ToggleMonitoring();
  for (int i = 0; i < 5; ++i) f.Tick();

  const std::string dom = f.Dom();
  ASSERT_NE(dom.find("id=\"fields\""), std::string::npos) << dom.substr(0, 2000);
  const CKolvatDoc& doc = *f.doc;
  for (int k = 0; k < kPanelFields; ++k) {
    const int a = doc.Panel.ViewParamsNum[static_cast<std::size_t>(k)];
    const std::string id = "f" + std::to_string(k);
    EXPECT_EQ(TextOf(dom, id + "-value"),
              std::string(TrimSpaces(Format("%8.4g", static_cast<double>(doc.ParamValue(a))))))
        << k;
    EXPECT_EQ(Unescaped(TextOf(dom, id + "-name")), doc.Names.ParamName[static_cast<std::size_t>(a)]) << k;
    EXPECT_EQ(TextOf(dom, id + "-nick"), NickNameText(doc.Params, NickSlotOfParam(a))) << k;
  }
  EXPECT_EQ(TextOf(dom, "link"), "Связь есть");
  EXPECT_EQ(TextOf(dom, "regime"), "Режим " + std::to_string(doc.Current.WorkRegNum));
  EXPECT_EQ(TextOf(dom, "run"), doc.Current.WrkStart ? "ПУСК" : "СТОП");
  EXPECT_NE(dom.find("Нет активных аварий"), std::string::npos);

  // An alarm raised by the controller model, as "Состояния модели..." raises it. The page shows it
  // from the stream too: the stream's first message is the newest snapshot.
  f.model.RaiseStates(1u << 2, 0);
  f.Tick();
  f.Tick();
  // The DOM is taken soon after the page loads: on a busy machine the stream's first message may
  // come later, so the page is opened again (a few times at most) until one has come.
  std::string raised;
  const std::regex pushed("data-pushes=\"[1-9][0-9]*\"");
  for (int attempt = 0; attempt < 5 && !std::regex_search(raised, pushed); ++attempt) raised = f.Dom();
  EXPECT_TRUE(std::regex_search(raised, pushed)) << "no message of the stream reached the page";
  const std::string nick = NickNameText(doc.Params, NickSlotOfParam(2));
  EXPECT_NE(raised.find("Авария: " + nick), std::string::npos) << TextOf(raised, "active");
  EXPECT_NE(raised.find("id=\"a2\" data-alarm=\"true\""), std::string::npos);
  EXPECT_EQ(raised.find("Нет активных аварий"), std::string::npos);

  // Pictures for the eye, when asked for: a phone upright and on its side, a tablet.
  if (const char* shots = std::getenv("KOLVAT_WEB_SHOTS")) {
    f.Screenshot("390,844", std::string(shots) + "/33-phone-portrait.png");
    f.Screenshot("844,390", std::string(shots) + "/33-phone-landscape.png");
    f.Screenshot("820,1180", std::string(shots) + "/33-tablet.png");
  }
}

}  // namespace
}  // namespace kolvat
