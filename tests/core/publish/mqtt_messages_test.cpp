/*
 * Checks the MQTT publishing layer, from single values up to the feed. HeldValueJson, ParamUnit
 * and IsoTime are pinned with tables. An MqttFeed listens on doc.Changes while a DocFixture ticks
 * with monitoring on, and hands every message to a RecordingSink. Each payload is parsed with
 * nlohmann::json and checked against the document's history points, names and clock. Listen comes
 * before the ticks and Forget after them, so the sink holds only what those ticks produced.
 * payload(n) stamps its argument as "seq", which is why each check passes its own number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/doc/catalogue.h"
#include "core/doc/param_dialogs.h"
#include "core/publish/mqtt_messages.h"
#include "core/text/format.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using nlohmann::json;

// Keeps Publish and PublishState calls apart, each in arrival order; StatesOn returns copies of
// the state messages whose topic matches exactly.
struct RecordingSink : MqttSink {
  void Publish(MqttMessage m) override { messages.push_back(std::move(m)); }
  void PublishState(MqttMessage m) override { states.push_back(std::move(m)); }
  std::vector<MqttMessage> messages;
  std::vector<MqttMessage> states;
  std::vector<MqttMessage> StatesOn(const std::string& topic) const {
    std::vector<MqttMessage> out;
    for (const MqttMessage& m : states)
      if (m.topic == topic) out.push_back(m);
    return out;
  }
};

// Local time a fixed offset from UTC, to see the offset written.
struct ZoneClock : test::FakeClock {
  explicit ZoneClock(long seconds) : offset(seconds) {}
  // Shifts the UTC seconds by offset before gmtime_r, so the fields hold that zone's wall time; an
  // offset of 10800 turns 14:07:09 UTC into 17:07:09.
  std::tm Local(std::time_t t) override {
    const std::time_t shifted = t + offset;
    std::tm out{};
    gmtime_r(&shifted, &out);
    return out;
  }
  long offset;
};

// Each value as the controller's float holds it: the shortest decimal that reads back as that float
// (not the table's "%8.4g": 12345 stays 12345), and the text a reader narrows to the same float.
TEST(MqttMessages, ValuesAreTheHeldFloatsAndNonFiniteIsNull) {
  const struct {
    float value;
    const char* json;
  } cases[] = {
      {0.0625f, "0.0625"},
      {1234.5678f, "1234.5677"},
      {12345.0f, "12345.0"},
      {0.1f, "0.1"},
      {-3.0f, "-3.0"},
      {16777217.0f, "16777216.0"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    // 1234.5678 has no exact float; the nearest one prints shortest as 1234.5677, and 16777217 is
    // past float's integer precision, so it lands on 16777216.
    EXPECT_EQ(HeldValueJson(c.value), c.json) << c.value;
    // Non-finite values become null, so only finite ones can be read back and compared.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(static_cast<float>(json::parse(c.json).get<double>()), c.value);
    }
  }
}

TEST(MqttMessages, UnitsFollowTheParametersKind) {
  const struct {
    int index;
    const char* unit;
  } cases[] = {{0, "°C"}, {7, "°C"}, {8, "°C"}, {11, "°C"}, {12, ""}, {16, ""},
               {23, ""},  {24, "%"}, {29, "%"}, {-1, ""},   {30, ""}};
  // The cases sample both ends of each band (0..11 °C, 12..23 none, 24..29 %), plus -1 and 30
  // outside the table, which give the empty unit.
  for (const auto& c : cases) EXPECT_STREQ(ParamUnit(c.index), c.unit) << c.index;
}

TEST(MqttMessages, TimeIsIsoWithTheLocalOffset) {
  const std::time_t t = 1267798029;  // 05.03.2010 14:07:09 UTC
  const struct {
    long offset;
    const char* text;
  } cases[] = {
      {0, "2010-03-05T14:07:09+00:00"},
      {3 * 3600, "2010-03-05T17:07:09+03:00"},
      {-(5 * 3600 + 1800), "2010-03-05T08:37:09-05:30"},
  };
  for (const auto& c : cases) {
    ZoneClock clock(c.offset);
    // With an offset of -19800 s, 14:07:09 less 5:30 is 08:37:09, and the suffix keeps the half
    // hour as -05:30.
    EXPECT_EQ(IsoTime(t, clock), c.text);
  }
}

TEST(MqttMessages, CurrentMessageOfEachTickHoldsThatTicksPoint) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  RecordingSink sink;
  MqttFeed feed(doc, f.clock, sink, "col1");
  doc.Changes.Listen(feed);
  doc.ToggleMonitoring();
  // Raised before the first tick, these words become the alarms and signals of every current
  // message, and also event messages, which are dropped below.
  f.model.RaiseStates(0x1101, 0x0002);
  constexpr int kTicks = 5;
  for (int i = 0; i < kTicks; ++i) {
    // Ticks 0..2 go out under the old name and ticks 3 and 4 under the new one; the rename also
    // produces a second meta message.
    if (i == 3) {  // renamed between two ticks, as the names dialog does it
      ParamNameSettings names = doc.Names;
      names.ParamName[0] = "Куб";
      ApplyParamNames(doc, names);
    }
    ASSERT_EQ(f.Tick(), TickResult::Accumulated);
  }
  doc.Changes.Forget(feed);
  // The bits standing at the first record are events too; the current messages are the rest.
  std::erase_if(sink.messages, [](const MqttMessage& m) { return m.topic.ends_with("/events"); });

  ASSERT_EQ(sink.messages.size(), static_cast<std::size_t>(kTicks));
  ASSERT_EQ(doc.HistorySize(), static_cast<std::size_t>(kTicks));
  for (std::size_t n = 0; n < kTicks; ++n) {
    const MqttMessage& m = sink.messages[n];
    EXPECT_EQ(m.topic, "kolvat1/col1/current");
    EXPECT_TRUE(m.retain);
    EXPECT_EQ(m.qos, 0);
    // Each message is read back with seq n + 1, so the test can check that the argument reaches
    // the payload.
    const json j = json::parse(m.payload(n + 1));
    EXPECT_EQ(j.at("seq"), n + 1);
    EXPECT_EQ(j.at("link"), "ok");
    // The point the history kept for this tick: an independent path to the same values.
    const HistoryPoint& p = doc.PointAt(n);
    EXPECT_EQ(j.at("TimeCounter"), p.Time);
    EXPECT_EQ(j.at("WorkRegNum"), p.WorkRegNum);
    EXPECT_EQ(j.at("WrkStart"), p.WrkStart);
    EXPECT_EQ(j.at("RegTime"), p.RegTime);
    ASSERT_EQ(j.at("params").size(), static_cast<std::size_t>(kParamCount));
    // The text is written later, on the network thread, from what the tick copied.
    EXPECT_EQ(j.at("params")[0].at("name"), n < 3 ? "Тбака" : "Куб");
    EXPECT_EQ(j.at("params")[1].at("name"), "Тдефл");
    for (int i = 0; i < kParamCount; ++i) {
      const json& param = j.at("params")[static_cast<std::size_t>(i)];
      EXPECT_EQ(param.at("index"), i);
      EXPECT_EQ(static_cast<float>(param.at("value").get<double>()), PointValue(i, p))
          << "tick " << n << " param " << i;
      EXPECT_EQ(param.at("unit"), ParamUnit(i));
    }
  }
  // The fifth tick is stamped 14:07:14, while linkSince stays at the first tick's 14:07:10 because
  // the link never changed.
  const json last = json::parse(sink.messages.back().payload(9));
  EXPECT_EQ(last.at("time"), "2010-03-05T14:07:14+00:00");
  EXPECT_EQ(last.at("linkSince"), "2010-03-05T14:07:10+00:00");
  EXPECT_EQ(
      last.at("params")[0],
      (json{{"index", 0}, {"code", "Т0"}, {"name", "Куб"}, {"value", last["params"][0]["value"]}, {"unit", "°C"}}));
  // The description went out when the feed started and again after the rename, retained.
  const auto meta = sink.StatesOn("kolvat1/col1/meta");
  // One meta at the start of the feed and one after the rename; meta[0] still carries the old
  // name, checked below.
  ASSERT_EQ(meta.size(), 2u);
  EXPECT_TRUE(meta[1].retain);
  const json described = json::parse(meta[1].payload(7));
  EXPECT_EQ(described.at("seq"), 7);
  EXPECT_EQ(described.at("station"), "col1");
  EXPECT_EQ(described.at("program"), "Kolvat1");
  EXPECT_FALSE(described.at("version").get<std::string>().empty());
  ASSERT_EQ(described.at("params").size(), static_cast<std::size_t>(kParamCount));
  for (int i = 0; i < kParamCount; ++i)
    EXPECT_EQ(described.at("params")[static_cast<std::size_t>(i)],
              (json{{"index", i},
                    {"code", KindCode(i)},
                    {"nickName", NickNameText(doc.Params, NickSlotOfParam(i))},
                    {"name", doc.Names.ParamName[static_cast<std::size_t>(i)]},
                    {"unit", ParamUnit(i)}}))
        << i;
  EXPECT_EQ(json::parse(meta[0].payload(1)).at("params")[0].at("name"), "Тбака");
  // Codes count within their own band: index 29 is the sixth of 24..29, so it ends in 5, and index
  // 8 opens its band with 0.
  EXPECT_EQ(last.at("params")[29].at("code"), "Ш5");
  EXPECT_EQ(last.at("params")[8].at("code"), "Д0");
  // Bits 0, 8 and 12: a temperature, an analogue channel and a logic input, by their nicknames.
  EXPECT_EQ(last.at("alarms"), (json{{"word", 0x1101}, {"raised", {"Тб", "Дб", "И1"}}}));
  // Word 2 has only bit 1 set, so exactly one nickname is listed.
  EXPECT_EQ(last.at("signals"), (json{{"word", 2}, {"raised", {"Тд"}}}));
}

// The link fails and returns: "link" says so at the ticks it changed, "current" says "lost" once,
// without values, and the last values are never sent again as new.
TEST(MqttMessages, TheLinkLostIsSaidOnceAndOldValuesAreNeverResent) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  RecordingSink sink;
  MqttFeed feed(doc, f.clock, sink, "s");
  doc.Changes.Listen(feed);
  doc.ToggleMonitoring();
  // Ticks 0 and 1 read, 2 to 4 fail, 5 and 6 read again.
  const bool reads[] = {true, true, false, false, false, true, true};
  std::vector<std::time_t> tickTimes;
  for (const bool ok : reads) {
    if (ok)
      f.model.ClearFailures();
    else
      f.model.FailOperation(LinkOp::ReadCurData, ControllerModel::Failure::Always);
    // The result is not asserted, because failed reads do not accumulate.
    f.Tick();
    // SampleTime is recorded for every tick, failed or not, because "time", "linkSince" and the
    // link state's "since" are all compared against it.
    tickTimes.push_back(doc.SampleTime);
  }
  doc.Changes.Forget(feed);

  std::vector<MqttMessage> current;
  std::vector<json> events;
  for (const MqttMessage& m : sink.messages) {
    if (m.topic == "kolvat1/s/current") current.push_back(m);
    if (m.topic == "kolvat1/s/events") events.push_back(json::parse(m.payload(0)));
  }
  // The link alarm: raised at the first failed read, cleared at the first good one.
  ASSERT_EQ(events.size(), 2u);
  for (std::size_t n = 0; n < 2; ++n) {
    EXPECT_EQ(events[n].at("kind"), "link");
    EXPECT_EQ(events[n].at("raised"), n == 0);
  }
  EXPECT_EQ(events[0].at("event"), "Нет связи с блоком");
  EXPECT_EQ(events[1].at("event"), "Связь восстановлена");

  // current: the two good ticks, one "lost" at the first failed one, the two after the return.
  ASSERT_EQ(current.size(), 5u);
  // Ticks 3 and 4 send no current message; the "lost" one goes out only at tick 2.
  const std::size_t tickOf[] = {0, 1, 2, 5, 6};
  const char* linkOf[] = {"ok", "ok", "lost", "ok", "ok"};
  // "since" is the tick of the last change of the link: 0 at the start, 2 at the loss, 5 at the
  // return.
  const std::size_t sinceOf[] = {0, 0, 2, 5, 5};
  std::set<std::uint32_t> counters;
  for (std::size_t n = 0; n < 5; ++n) {
    SCOPED_TRACE(n);
    const json j = json::parse(current[n].payload(n));
    EXPECT_EQ(j.at("time"), IsoTime(tickTimes[tickOf[n]], f.clock));
    EXPECT_EQ(j.at("link"), linkOf[n]);
    EXPECT_EQ(j.at("linkSince"), IsoTime(tickTimes[sinceOf[n]], f.clock));
    for (const json& param : j.at("params")) EXPECT_EQ(param.at("value").is_null(), j.at("link") == "lost");
    EXPECT_EQ(j.contains("alarms"), j.at("link") == "ok");
    // Each TimeCounter must be new, so no earlier reading reappears as a fresh one.
    EXPECT_TRUE(counters.insert(j.at("TimeCounter").get<std::uint32_t>()).second);
  }
  const auto link = sink.StatesOn("kolvat1/s/link");
  // The retained link state changes only three times: at the start, at the loss and at the return.
  ASSERT_EQ(link.size(), 3u);
  const std::size_t changedAt[] = {0, 2, 5};
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_TRUE(link[n].retain);
    EXPECT_EQ(
        json::parse(link[n].payload(4)),
        (json{{"seq", 4}, {"link", n == 1 ? "lost" : "ok"}, {"since", IsoTime(tickTimes[changedAt[n]], f.clock)}}));
  }
}

TEST(MqttMessages, NamesThatAreNotUtf8AndNullsWithoutTheParameterBlock) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  // A user's name that is not UTF-8 is replaced, not a reason to lose the message.
  doc.Names.ParamName[3] = "\xff\xfe";
  // With the parameter block marked invalid, every value is null while the rest of the message is
  // still built.
  doc.ParamsValid = 0;
  // Built straight from a snapshot, with no feed or sink involved.
  const json j = json::parse(CurrentDataJson(SnapshotOf(doc), f.clock));
  for (const json& param : j.at("params")) EXPECT_TRUE(param.at("value").is_null());
  EXPECT_EQ(j.at("params")[3].at("name"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(MqttMessages, EventsGoOutOneMessageEachWithQos1) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  RecordingSink sink;
  MqttFeed feed(doc, f.clock, sink, "col1");
  AlarmEvent raised;
  raised.time = 1267798029;
  raised.point = 41;
  raised.timeCounter = 42;
  raised.edge = {AlarmKind::Alarm, 9, true};
  raised.nickName = "ПС";
  raised.longName = "Пров1";
  raised.value = 812.25f;
  raised.valueText = "812.2";
  raised.levelText = "800";
  raised.regime = 3;
  AlarmEvent cleared;
  cleared.edge = {AlarmKind::Signal, 12, false};
  cleared.value = std::numeric_limits<float>::quiet_NaN();
  const AlarmEvent events[] = {raised, cleared};
  // Called directly, without any tick, so the sink holds nothing but these two events.
  feed.PublishEvents(events);

  ASSERT_EQ(sink.messages.size(), 2u);
  EXPECT_EQ(sink.messages[0].lane, MqttLane::Event);
  for (const MqttMessage& m : sink.messages) {
    EXPECT_EQ(m.topic, "kolvat1/col1/events");
    EXPECT_EQ(m.qos, 1);
    EXPECT_FALSE(m.retain);
  }
  const json first = json::parse(sink.messages[0].payload(5));
  // Only the part of the first id from its first '-' on is checked, as "-1"; the second id only
  // has to differ.
  EXPECT_EQ(first.at("id").get<std::string>().substr(first.at("id").get<std::string>().find('-')), "-1");
  EXPECT_EQ(first, (json{{"seq", 5},
                         {"id", first.at("id")},
                         {"time", "2010-03-05T14:07:09+00:00"},
                         {"TimeCounter", 42},
                         {"point", 41},
                         {"kind", "alarm"},
                         {"input", 9},
                         {"index", 13},
                         {"raised", true},
                         {"nickName", "ПС"},
                         {"name", "Пров1"},
                         {"value", 812.25},
                         {"unit", ""},
                         {"level", "800"},
                         {"WorkRegNum", 3},
                         {"event", "Авария"},
                         {"note", ""},
                         {"user", ""}}));
  const json second = json::parse(sink.messages[1].payload(6));
  EXPECT_NE(second.at("id"), first.at("id"));
  // The cleared event leaves its time at the default, which the test expects as null; its NaN
  // value is also written as null.
  EXPECT_TRUE(second.at("time").is_null());
  EXPECT_TRUE(second.at("value").is_null());
  EXPECT_EQ(second.at("kind"), "signal");
  EXPECT_EQ(second.at("index"), 16);
  EXPECT_EQ(second.at("raised"), false);
}

}  // namespace
}  // namespace kolvat
