// The publisher against a real mosquitto broker of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/publish/mqtt_publisher.h"
#include "core/publish/mqtt_service.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/mqtt_broker.h"
#include "tests/support/stalling_resolver.h"

namespace kolvat {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using test::Broker;
using test::Subscriber;
using test::WaitUntil;

constexpr const char* kStation = "col1";
const std::string kCurrent = "kolvat1/col1/current";
const std::string kStatus = "kolvat1/col1/status";
const std::string kEvents = "kolvat1/col1/events";

// Quick retries, so that the tests see a reconnect within a second or two.
constexpr MqttTiming kQuick{milliseconds(100), milliseconds(400), milliseconds(1500)};

MqttSettings On(int port, std::string ca = "") {
  MqttSettings s;
  s.enabled = true;
  s.host = "127.0.0.1";
  s.port = port;
  s.station = kStation;
  s.caFile = std::move(ca);
  return s;
}

bool Connected(const MqttPublisher& p) {
  return WaitUntil([&] { return p.State() == MqttLinkState::Connected; }, std::chrono::seconds(10));
}

// A document on the built-in controller, monitoring, with the publisher listening.
struct PublishingDoc : test::DocFixture {
  std::unique_ptr<MqttFeed> feed;
  void Attach(MqttSink& sink) {
    MakeDoc();
    feed = std::make_unique<MqttFeed>(*doc, clock, sink, kStation);
    doc->Changes.Listen(*feed);
    doc->ToggleMonitoring();
  }
  ~PublishingDoc() {
    if (feed) doc->Changes.Forget(*feed);
  }
  // Ticks n times and gives each tick's duration in microseconds; between ticks, what the test
  // waits for.
  std::vector<double> TimedTicks(int n, const std::function<void(int)>& between = {}) {
    std::vector<double> us;
    for (int i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      Tick();
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      if (between) between(i);
    }
    return us;
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

TEST(MqttBroker, EachTickIsOneRetainedMessageWithThatTicksValues) {
  Broker broker;
  Subscriber sub(broker.Port(), "kolvat1/#");
  PublishingDoc f;
  auto pub = std::make_unique<MqttPublisher>(On(broker.Port()), kQuick);
  f.Attach(*pub);
  ASSERT_TRUE(Connected(*pub));
  ASSERT_TRUE(sub.WaitFor(kStatus, 1));

  constexpr int kTicks = 8;
  for (int i = 0; i < kTicks; ++i) f.Tick();
  ASSERT_TRUE(sub.WaitFor(kCurrent, kTicks));
  const auto current = sub.On(kCurrent);
  ASSERT_EQ(current.size(), static_cast<std::size_t>(kTicks));
  ASSERT_EQ(f.doc->HistorySize(), static_cast<std::size_t>(kTicks));
  for (std::size_t n = 0; n < kTicks; ++n) {
    const json j = json::parse(current[n].payload);
    const HistoryPoint& p = f.doc->PointAt(n);
    EXPECT_EQ(j.at("TimeCounter"), p.Time);
    // The very floats the history holds: the shortest decimal reads back exactly.
    for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(static_cast<float>(j.at("params")[static_cast<std::size_t>(i)].at("value").get<double>()),
                PointValue(i, p))
          << "tick " << n << " param " << i;
    EXPECT_EQ(j.at("seq").get<std::uint64_t>() > 0, true);
  }
  EXPECT_EQ(sub.On(kStatus).front().payload, "online");

  // Events fed in go out one message each, at QoS 1.
  AlarmEvent e;
  e.edge = {AlarmKind::Alarm, 3, true};
  e.nickName = "Тв";
  f.feed->PublishEvents(std::span(&e, 1));
  ASSERT_TRUE(sub.WaitFor(kEvents, 1));
  EXPECT_EQ(json::parse(sub.On(kEvents).front().payload).at("nickName"), "Тв");
  EXPECT_EQ(sub.On(kEvents).front().qos, 1);
  EXPECT_FALSE(sub.On(kEvents).front().retain);

  // Whoever subscribes later gets the newest tick and the status, retained.
  Subscriber late(broker.Port(), "kolvat1/col1/+");
  ASSERT_TRUE(late.WaitFor(kCurrent, 1));
  ASSERT_TRUE(late.WaitFor(kStatus, 1));
  EXPECT_TRUE(late.On(kCurrent).front().retain);
  EXPECT_EQ(json::parse(late.On(kCurrent).front().payload).at("TimeCounter"), f.doc->PointAt(kTicks - 1).Time);
  EXPECT_EQ(late.On(kStatus).front().payload, "online");
  EXPECT_TRUE(late.On(kEvents).empty());

  // A clean end says "offline" itself.
  f.doc->Changes.Forget(*f.feed);
  f.feed.reset();
  pub.reset();
  ASSERT_TRUE(sub.WaitFor(kStatus, 2));
  EXPECT_EQ(sub.On(kStatus).back().payload, "offline");
  Subscriber after(broker.Port(), "kolvat1/col1/status");
  ASSERT_TRUE(after.WaitFor(kStatus, 1));
  EXPECT_EQ(after.On(kStatus).front().payload, "offline");
  EXPECT_TRUE(after.On(kStatus).front().retain);
}

// The built-in controller's alarm mode: each bit that rises or falls is one message on "events",
// in the journal's order, with the journal's fields.
TEST(MqttBroker, AlarmEventsOfTheControllerGoOutOneMessageEach) {
  Broker broker;
  Subscriber sub(broker.Port(), "kolvat1/col1/events");
  PublishingDoc f;
  auto pub = std::make_unique<MqttPublisher>(On(broker.Port()), kQuick);
  f.Attach(*pub);
  ASSERT_TRUE(Connected(*pub));
  const std::uint16_t words[][2] = {{0x0010, 0}, {0x0013, 0x0200}, {0x0001, 0x0200}, {0, 0}};
  for (const auto& w : words) {
    f.model.RaiseStates(w[0], w[1]);
    f.Tick();
  }
  const auto& events = f.doc->Alarms().All();
  ASSERT_EQ(events.size(), 8u);  // the first record's set bit too: found active at start
  ASSERT_TRUE(sub.WaitFor(kEvents, events.size()));
  const auto got = sub.On(kEvents);
  ASSERT_EQ(got.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json j = json::parse(got[i].payload);
    const AlarmEvent& e = events[i];
    EXPECT_EQ(j.at("kind"), e.edge.kind == AlarmKind::Alarm ? "alarm" : "signal") << i;
    EXPECT_EQ(j.at("input"), e.edge.input) << i;
    EXPECT_EQ(j.at("raised"), e.edge.raised) << i;
    EXPECT_EQ(j.at("point"), e.point) << i;
    EXPECT_EQ(j.at("TimeCounter"), e.timeCounter) << i;
    EXPECT_EQ(j.at("nickName"), e.nickName) << i;
    EXPECT_EQ(j.at("name"), e.longName) << i;
    EXPECT_EQ(static_cast<float>(j.at("value").get<double>()), e.value) << i;
    EXPECT_EQ(got[i].qos, 1);
    EXPECT_FALSE(got[i].retain);
  }
}

TEST(MqttBroker, TheWillSaysOfflineWhenTheProgramDiesWithoutAWord) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "ThreadSanitizer cannot follow a thread started after fork; the other builds run it";
#endif
  Broker broker;
  Subscriber sub(broker.Port(), "kolvat1/col1/status");
  const pid_t child = ::fork();
  if (child == 0) {
    MqttPublisher pub(On(broker.Port()), kQuick);
    for (;;) ::pause();
  }
  ASSERT_GT(child, 0);
  const bool online = sub.WaitFor(kStatus, 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(online);
  ASSERT_TRUE(sub.WaitFor(kStatus, 2));
  const auto said = sub.On(kStatus);
  EXPECT_EQ(said[0].payload, "online");
  EXPECT_EQ(said[1].payload, "offline");
}

TEST(MqttBroker, BrokerGoneAndBackTheTickNeverWaitsAndMessagesResume) {
  Broker broker;
  Subscriber sub(broker.Port(), "kolvat1/col1/current");
  PublishingDoc f;
  constexpr std::size_t kQueue = 4;
  MqttPublisher pub(On(broker.Port()), kQuick, {kQueue, kQueue});
  f.Attach(pub);
  test::TempDir dir;
  const std::string dataFile = dir.File("data.txt");
  f.ui.fileChoices.push_back(dataFile);
  ASSERT_TRUE(f.doc->SwitchRecording(true));
  ASSERT_TRUE(Connected(pub));

  // Paced as the timer paces them: each tick's message is out before the next tick.
  const std::vector<double> up =
      f.TimedTicks(30, [&](int i) { sub.WaitFor(kCurrent, static_cast<std::size_t>(i) + 1); });
  ASSERT_EQ(sub.On(kCurrent).size(), 30u);
  EXPECT_EQ(pub.Dropped(), 0u);

  broker.Stop();
  ASSERT_TRUE(WaitUntil([&] { return pub.State() != MqttLinkState::Connected; }, std::chrono::seconds(10)));
  const std::vector<double> gone = f.TimedTicks(30);
  EXPECT_LT(Median(gone), 5 * Median(up) + 1000.0) << "median tick up " << Median(up) << " us";
  EXPECT_GE(pub.Dropped(), 30 - kQueue);
  EXPECT_FALSE(pub.LastError().empty());

  broker.Start();
  ASSERT_TRUE(Connected(pub));
  // Ticks after the broker's return reach the subscriber once it is back too (on its own, or by
  // the retained newest tick).
  const std::uint32_t firstAfter = f.doc->TimeCounter + 1;
  const bool resumed = WaitUntil(
      [&] {
        f.Tick();
        for (const auto& m : sub.On(kCurrent))
          if (json::parse(m.payload).at("TimeCounter").get<std::uint32_t>() >= firstAfter) return true;
        return false;
      },
      std::chrono::seconds(15));
  EXPECT_TRUE(resumed);
  // Acquisition and recording missed nothing while the broker was away: a point and a data line
  // for every tick.
  f.doc->SwitchRecording(false);
  const std::size_t points = f.doc->HistorySize();
  EXPECT_EQ(points, static_cast<std::size_t>(f.doc->PointCount));
  EXPECT_EQ(f.doc->PointAt(points - 1).Time, points - 1);
  const std::string text = test::ReadBytes(dataFile);
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, points + 4);  // start line, header, a line per point, stop line and the blank after it
}

TEST(MqttBroker, UnreachableBrokersNeverHoldTheTick) {
  test::SilentListener silent;
  const struct {
    const char* what;
    int port;
    const char* error;  // a word of the reason given, "" for any
  } cases[] = {
      {"closed port", test::FreePort(), ""},
      {"silent host", silent.Port(), "Брокер не ответил"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same messages made, handed to nobody.
    struct Discard : MqttSink {
      void Publish(MqttMessage) override {}
      void PublishState(MqttMessage) override {}
    } nobody;
    PublishingDoc alone;
    alone.Attach(nobody);
    const std::vector<double> baseline = alone.TimedTicks(30);

    PublishingDoc f;
    MqttPublisher pub(On(c.port), kQuick, {8, 8});
    f.Attach(pub);
    const std::vector<double> ticks = f.TimedTicks(30);
    EXPECT_LT(Median(ticks), 5 * Median(baseline) + 1000.0);
    EXPECT_EQ(f.doc->HistorySize(), 30u);
    EXPECT_TRUE(WaitUntil([&] { return pub.State() == MqttLinkState::NoConnection; }, std::chrono::seconds(10)));
    EXPECT_NE(pub.LastError().find(c.error), std::string::npos) << pub.LastError();
    EXPECT_GE(pub.Dropped(), 30u - 8u);
  }
}

TEST(MqttBroker, TlsWithTheBrokersCaConnectsAndWithAStrangerIsRefused) {
  test::TlsFiles tls;
  Broker broker(tls.BrokerConfig());
  {
    MqttPublisher trusted(On(broker.Port(), tls.ca), kQuick);
    EXPECT_TRUE(Connected(trusted)) << trusted.LastError();
  }
  PublishingDoc f;
  MqttPublisher stranger(On(broker.Port(), tls.strangerCa), kQuick);
  f.Attach(stranger);
  f.TimedTicks(10);
  EXPECT_TRUE(WaitUntil([&] { return !stranger.LastError().empty(); }, std::chrono::seconds(10)));
  EXPECT_NE(stranger.State(), MqttLinkState::Connected);
  EXPECT_EQ(f.doc->HistorySize(), 10u);

  EXPECT_TRUE(ProbeMqtt(On(broker.Port(), tls.ca), milliseconds(5000)).connected);
  const MqttProbeResult refused = ProbeMqtt(On(broker.Port(), tls.strangerCa), milliseconds(5000));
  EXPECT_FALSE(refused.connected);
  EXPECT_NE(refused.text.find("TLS"), std::string::npos) << refused.text;
}

TEST(MqttBroker, TheCheckSaysWhatHappened) {
  Broker broker;
  test::SilentListener silent;
  const struct {
    int port;
    bool connected;
    std::string text;  // how the answer begins
  } cases[] = {
      {broker.Port(), true, "Подключение установлено: 127.0.0.1:" + std::to_string(broker.Port())},
      {test::FreePort(), false, "Нет связи с брокером: "},
      {silent.Port(), false, "Брокер не ответил за 1 с"},
  };
  for (const auto& c : cases) {
    const MqttProbeResult r = ProbeMqtt(On(c.port), milliseconds(1000));
    EXPECT_EQ(r.connected, c.connected) << r.text;
    EXPECT_EQ(r.text.substr(0, c.text.size()), c.text) << r.text;
  }
}

TEST(MqttBroker, TheServiceFollowsItsSwitchAndKeepsItsSettings) {
  Broker broker;
  Subscriber sub(broker.Port(), "kolvat1/#");
  test::DocFixture f;
  f.MakeDoc();
  MqttService service(*f.doc, f.settings, f.clock);
  EXPECT_FALSE(service.State());
  EXPECT_EQ(service.StatusText(), "");
  f.Tick();

  MqttSettings on = On(broker.Port());
  on.station = "col/9";  // made topic-safe
  ASSERT_TRUE(service.Apply(on));
  EXPECT_EQ(LoadMqttSettings(f.settings).station, "col_9");
  ASSERT_TRUE(WaitUntil([&] { return service.StatusText() == "MQTT: подключено"; }, std::chrono::seconds(10)));
  f.Tick();
  ASSERT_TRUE(sub.WaitFor("kolvat1/col_9/current", 1));

  MqttSettings off = service.Settings();
  off.enabled = false;
  ASSERT_TRUE(service.Apply(off));
  EXPECT_FALSE(service.State());
  EXPECT_FALSE(LoadMqttSettings(f.settings).enabled);
  ASSERT_TRUE(sub.WaitFor("kolvat1/col_9/status", 2));
  EXPECT_EQ(sub.On("kolvat1/col_9/status").back().payload, "offline");
  f.Tick();  // nobody listens any more
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_EQ(sub.On("kolvat1/col_9/current").size(), 1u);
}

// Read from outside while the built-in controller's link fails and returns: "link" and "current"
// say "lost" at the first failed tick and "ok" at the first good one, and no value goes out again.
TEST(MqttBroker, TheLinkFailsAndReturnsAndTheBrokerIsToldAtTheRightTicks) {
  Broker broker;
  Subscriber sub(broker.Port(), "kolvat1/col1/+");
  PublishingDoc f;
  auto pub = std::make_unique<MqttPublisher>(On(broker.Port()), kQuick);
  f.Attach(*pub);
  ASSERT_TRUE(Connected(*pub));
  const bool reads[] = {true, true, false, false, false, true, true};
  std::vector<std::uint32_t> counters;
  std::size_t link = 0;
  for (std::size_t n = 0; n < std::size(reads); ++n) {
    if (reads[n])
      f.model.ClearFailures();
    else
      f.model.FailAll(ControllerModel::Failure::Always);
    f.Tick();
    counters.push_back(f.doc->TimeCounter);
    // Each tick's messages are out before the next tick, as the timer paces them.
    if (n == 0 || reads[n] != reads[n - 1]) {
      ASSERT_TRUE(sub.WaitFor("kolvat1/col1/link", ++link));
    }
  }
  ASSERT_TRUE(sub.WaitFor(kCurrent, 5));
  const auto current = sub.On(kCurrent);
  ASSERT_EQ(current.size(), 5u);
  const struct {
    std::size_t tick;
    const char* link;
  } expected[] = {{0, "ok"}, {1, "ok"}, {2, "lost"}, {5, "ok"}, {6, "ok"}};
  std::uint64_t lastSeq = 0;
  for (std::size_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    const json j = json::parse(current[n].payload);
    EXPECT_EQ(j.at("TimeCounter"), counters[expected[n].tick]);
    EXPECT_EQ(j.at("link"), expected[n].link);
    EXPECT_GT(j.at("seq").get<std::uint64_t>(), lastSeq);
    lastSeq = j.at("seq").get<std::uint64_t>();
    for (const json& p : j.at("params")) EXPECT_EQ(p.at("value").is_null(), j.at("link") == "lost");
  }
  const auto links = sub.On("kolvat1/col1/link");
  ASSERT_EQ(links.size(), 3u);
  const char* said[] = {"ok", "lost", "ok"};
  for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(json::parse(links[n].payload).at("link"), said[n]);
  // A late listener hears the newest state, retained: the description and the link.
  Subscriber late(broker.Port(), "kolvat1/col1/+");
  ASSERT_TRUE(late.WaitFor("kolvat1/col1/meta", 1));
  ASSERT_TRUE(late.WaitFor("kolvat1/col1/link", 1));
  EXPECT_EQ(json::parse(late.On("kolvat1/col1/link").front().payload).at("link"), "ok");
  EXPECT_EQ(json::parse(late.On("kolvat1/col1/meta").front().payload).at("params").size(),
            static_cast<std::size_t>(kParamCount));
}

// Half an hour without a broker behind an hour and a half of ticks (time simulated: each message
// carries its own time): every event arrives, in order; the newest hour of snapshots arrives in
// order after them; the snapshots pushed out are counted and published in "stats".
TEST(MqttBroker, EventsSurviveAnOutageBehindAnHourOfSnapshots) {
  Broker broker("max_queued_messages 0\n");
  Subscriber sub(broker.Port(), "kolvat1/col1/+");
  MqttPublisher pub(On(broker.Port()), kQuick);
  ASSERT_TRUE(Connected(pub));
  broker.Pause();
  ASSERT_TRUE(WaitUntil([&] { return pub.State() != MqttLinkState::Connected; }, std::chrono::seconds(20)));

  constexpr int kSeconds = 5400;  // an hour and a half of ticks, an event every three seconds
  const auto message = [](const std::string& topic, int t, int qos, MqttLane lane) {
    return MqttMessage{topic,
                       [t](std::uint64_t seq) {
                         return json{{"seq", seq}, {"t", t}}.dump();
                       },
                       qos, lane == MqttLane::Snapshot, lane};
  };
  for (int t = 0; t < kSeconds; ++t) {
    pub.Publish(message(kCurrent, t, 0, MqttLane::Snapshot));
    if (t % 3 == 0) pub.Publish(message(kEvents, t, 1, MqttLane::Event));
  }
  const MqttLimits limits;
  EXPECT_EQ(pub.Counters().droppedSnapshots, kSeconds - limits.snapshots);
  EXPECT_EQ(pub.Counters().droppedEvents, 0u);
  broker.Resume();

  ASSERT_TRUE(sub.WaitFor(kEvents, kSeconds / 3, std::chrono::seconds(60)));
  ASSERT_TRUE(sub.WaitFor(kCurrent, limits.snapshots, std::chrono::seconds(60)));
  const auto times = [](const std::vector<test::Received>& got) {
    std::vector<int> t;
    for (const auto& r : got) t.push_back(json::parse(r.payload).at("t").get<int>());
    return t;
  };
  std::vector<int> events = times(sub.On(kEvents));
  events.erase(std::unique(events.begin(), events.end()), events.end());  // QoS 1 may repeat one
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kSeconds / 3));
  for (std::size_t n = 0; n < events.size(); ++n) ASSERT_EQ(events[n], static_cast<int>(3 * n));
  const std::vector<int> snapshots = times(sub.On(kCurrent));
  ASSERT_EQ(snapshots.size(), limits.snapshots);
  for (std::size_t n = 0; n < snapshots.size(); ++n)
    ASSERT_EQ(snapshots[n], static_cast<int>(kSeconds - limits.snapshots + n));

  // The counts, retained, as a late listener reads them.
  Subscriber late(broker.Port(), "kolvat1/col1/stats");
  ASSERT_TRUE(late.WaitFor("kolvat1/col1/stats", 1));
  const json stats = json::parse(late.On("kolvat1/col1/stats").back().payload);
  EXPECT_EQ(stats.at("dropped"), (json{{"events", 0}, {"snapshots", kSeconds - limits.snapshots}}));
}

// A broker that stops answering (SIGSTOP) is seen within the keep-alive's bound, and what it never
// acknowledged is not counted as sent.
TEST(MqttBroker, ABrokerThatStopsAnsweringIsSeenAndUnacknowledgedIsNotSent) {
  Broker broker;
  MqttPublisher pub(On(broker.Port()));  // the program's own timing
  ASSERT_TRUE(Connected(pub));
  const auto settled = [&] { return pub.Counters().sent; };
  ASSERT_TRUE(WaitUntil([&] { return settled() >= 2; }, std::chrono::seconds(5)));  // "online" and stats
  std::this_thread::sleep_for(milliseconds(200));
  const std::uint64_t before = pub.Sent();
  broker.Pause();
  const auto paused = std::chrono::steady_clock::now();
  for (int n = 0; n < 5; ++n)
    pub.Publish({kEvents, [](std::uint64_t) { return std::string("{}"); }, 1, false, MqttLane::Event});
  ASSERT_TRUE(WaitUntil([&] { return pub.State() == MqttLinkState::NoConnection; }, std::chrono::seconds(20)));
  EXPECT_LT(std::chrono::steady_clock::now() - paused, std::chrono::seconds(15));
  EXPECT_EQ(MqttStateText(pub.State()), "MQTT: нет связи");
  EXPECT_EQ(pub.LastError(), "Брокер перестал отвечать: время ожидания истекло");
  EXPECT_EQ(pub.Sent(), before);
  EXPECT_EQ(pub.Counters().queuedEvents, 5u);  // kept for the broker's return
  broker.Resume();
  ASSERT_TRUE(Connected(pub));
  EXPECT_TRUE(WaitUntil([&] { return pub.Counters().queuedEvents == 0 && pub.Sent() >= before + 5; },
                        std::chrono::seconds(10)));
}

// Ending the publisher or the check never waits on the network: a name lookup that hangs, a
// connect nobody answers, a broker stopped while connected.
TEST(MqttBroker, StoppingReturnsWithinASecondWhateverTheNetworkDoes) {
  Broker paused;
  test::SilentListener silent;
  MqttSettings stalling = On(1883);
  stalling.host = test::kStallingHost;
  const struct {
    const char* what;
    MqttSettings settings;
    bool pause;
  } cases[] = {
      {"name lookup that hangs", stalling, false},
      {"connect never answered", On(silent.Port()), false},
      {"broker stopped while connected", On(paused.Port()), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto pub = std::make_unique<MqttPublisher>(c.settings);
    pub->Publish({kCurrent, [](std::uint64_t) { return std::string("{}"); }, 0, true, MqttLane::Snapshot});
    if (c.pause) {
      ASSERT_TRUE(Connected(*pub));
      paused.Pause();
    }
    std::this_thread::sleep_for(milliseconds(300));  // the thread is inside the lookup or the connect
    const auto t0 = std::chrono::steady_clock::now();
    pub.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));

    const auto p0 = std::chrono::steady_clock::now();
    const MqttProbeResult r = ProbeMqtt(c.settings, milliseconds(500));
    EXPECT_LT(std::chrono::steady_clock::now() - p0, std::chrono::seconds(1));
    EXPECT_FALSE(r.connected) << r.text;
    if (c.pause) paused.Resume();
  }
}

// Every failure reaches the operator in Russian, naming its cause.
TEST(MqttBroker, EveryFailureIsSaidInRussianWithItsCause) {
  test::TlsFiles tls;
  Broker tlsBroker(tls.BrokerConfig());
  test::TempDir dir;
  const std::string passwords = dir.File("passwords");
  ASSERT_EQ(
      std::system(("mosquitto_passwd -c -b '" + passwords + "' operator 'верный пароль' >/dev/null 2>&1").c_str()), 0);
  Broker locked("allow_anonymous false\npassword_file " + passwords + "\n");
  const int closed = test::FreePort();
  MqttSettings missing = On(1883);
  missing.host = test::kMissingHost;
  MqttSettings wrong = On(locked.Port());
  wrong.user = "operator";
  wrong.password = "неверный";
  MqttSettings right = wrong;
  right.password = "верный пароль";
  const struct {
    const char* what;
    MqttSettings settings;
    std::string text;
  } cases[] = {
      {"name not found", missing, "Имя брокера «missing.kolvat.test» не найдено"},
      {"connection refused", On(closed),
       "Нет связи с брокером: брокер 127.0.0.1:" + std::to_string(closed) + " отказал в соединении (порт закрыт)"},
      {"TLS certificate not accepted", On(tlsBroker.Port(), tls.strangerCa),
       "Защищённое соединение (TLS) не установлено: сертификат брокера или клиента не принят"},
      {"no user name", On(locked.Port()), "Брокер отказал: нет прав на подключение (имя пользователя или пароль)"},
      {"wrong password", wrong, "Брокер отказал: нет прав на подключение (имя пользователя или пароль)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MqttPublisher pub(c.settings, kQuick);
    EXPECT_TRUE(WaitUntil([&] { return !pub.LastError().empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pub.LastError(), c.text);
    EXPECT_EQ(ProbeMqtt(c.settings, milliseconds(3000)).text, c.text);
  }
  MqttPublisher in(right, kQuick);
  EXPECT_TRUE(Connected(in)) << in.LastError();
  EXPECT_TRUE(ProbeMqtt(right, milliseconds(3000)).connected);
}

// Home Assistant's discovery: switched on, a retained config per entity; switched off, removed.
TEST(MqttBroker, DiscoveryConfigsArePublishedAndRemovedWithTheSwitch) {
  Broker broker;
  test::DocFixture f;
  f.MakeDoc();
  MqttService service(*f.doc, f.settings, f.clock);
  MqttSettings on = On(broker.Port());
  on.discovery = true;
  ASSERT_TRUE(service.Apply(on));
  const std::string config = "homeassistant/sensor/kolvat1_col1/p00/config";
  {
    Subscriber sub(broker.Port(), "homeassistant/#");
    ASSERT_TRUE(sub.WaitFor(config, 1));
    ASSERT_TRUE(sub.WaitFor("homeassistant/binary_sensor/kolvat1_col1/link/config", 1));
    EXPECT_EQ(sub.Messages().size(), static_cast<std::size_t>(kParamCount + kAlarmInputs + 1));
    EXPECT_EQ(json::parse(sub.On(config).front().payload).at("unit_of_measurement"), "°C");
  }
  MqttSettings off = service.Settings();
  off.discovery = false;
  ASSERT_TRUE(service.Apply(off));
  ASSERT_TRUE(WaitUntil([&] { return service.State() == MqttLinkState::Connected; }, std::chrono::seconds(10)));
  std::this_thread::sleep_for(milliseconds(300));
  Subscriber after(broker.Port(), "homeassistant/#");
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_TRUE(after.Messages().empty());  // no retained config is left
}

}  // namespace
}  // namespace kolvat
