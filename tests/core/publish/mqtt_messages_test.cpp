#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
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

struct RecordingSink : MqttSink {
  void Publish(MqttMessage m) override { messages.push_back(std::move(m)); }
  std::vector<MqttMessage> messages;
};

// Local time a fixed offset from UTC, to see the offset written.
struct ZoneClock : test::FakeClock {
  explicit ZoneClock(long seconds) : offset(seconds) {}
  std::tm Local(std::time_t t) override {
    const std::time_t shifted = t + offset;
    std::tm out{};
    gmtime_r(&shifted, &out);
    return out;
  }
  long offset;
};

TEST(MqttMessages, ValuesAreTheTablesNumbersAndNonFiniteIsNull) {
  const struct {
    float value;
    const char* json;
  } cases[] = {
      {0.0625f, "0.0625"},
      {1234.5678f, "1235.0"},
      {12345.0f, "12340.0"},
      {-3.0f, "-3.0"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
      {-std::numeric_limits<float>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownValueJson(c.value), c.json) << c.value;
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
  f.model.RaiseStates(0x1101, 0x0002);
  constexpr int kTicks = 5;
  for (int i = 0; i < kTicks; ++i) {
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
    const json j = json::parse(m.payload());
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
      EXPECT_EQ(Format("%8.4g", param.at("value").get<double>()), Format("%8.4g", PointValue(i, p)))
          << "tick " << n << " param " << i;
    }
  }
  const json last = json::parse(sink.messages.back().payload());
  EXPECT_EQ(last.at("time"), "2010-03-05T14:07:14+00:00");
  EXPECT_EQ(last.at("params")[0],
            (json{{"index", 0}, {"code", "Т0"}, {"name", "Куб"}, {"value", last["params"][0]["value"]}}));
  EXPECT_EQ(last.at("params")[29].at("code"), "Ш5");
  EXPECT_EQ(last.at("params")[8].at("code"), "Д0");
  // Bits 0, 8 and 12: a temperature, an analogue channel and a logic input, by their nicknames.
  EXPECT_EQ(last.at("alarms"), (json{{"word", 0x1101}, {"raised", {"Тб", "Дб", "И1"}}}));
  EXPECT_EQ(last.at("signals"), (json{{"word", 2}, {"raised", {"Тд"}}}));
}

TEST(MqttMessages, NoCurrentMessageWithoutDataAndNullsWithoutTheParameterBlock) {
  test::DocFixture f;
  CKolvatDoc& doc = f.MakeDoc();
  RecordingSink sink;
  MqttFeed feed(doc, f.clock, sink, "s");
  doc.Changes.Listen(feed);
  f.model.FailOperation(LinkOp::ReadCurData, ControllerModel::Failure::Always);
  EXPECT_EQ(f.Tick(), TickResult::ReadFailed);
  // Only the link alarm's event.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].topic, "kolvat1/s/events");
  const json link = json::parse(sink.messages[0].payload());
  EXPECT_EQ(link.at("kind"), "link");
  EXPECT_EQ(link.at("event"), "Нет связи с блоком");
  doc.Changes.Forget(feed);

  // A user's name that is not UTF-8 is replaced, not a reason to lose the message.
  doc.Names.ParamName[3] = "\xff\xfe";
  doc.ParamsValid = 0;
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
  feed.PublishEvents(events);

  ASSERT_EQ(sink.messages.size(), 2u);
  for (const MqttMessage& m : sink.messages) {
    EXPECT_EQ(m.topic, "kolvat1/col1/events");
    EXPECT_EQ(m.qos, 1);
    EXPECT_FALSE(m.retain);
  }
  EXPECT_EQ(json::parse(sink.messages[0].payload()), (json{{"time", "2010-03-05T14:07:09+00:00"},
                                                           {"TimeCounter", 42},
                                                           {"point", 41},
                                                           {"kind", "alarm"},
                                                           {"input", 9},
                                                           {"index", 13},
                                                           {"raised", true},
                                                           {"nickName", "ПС"},
                                                           {"name", "Пров1"},
                                                           {"value", 812.2},
                                                           {"level", "800"},
                                                           {"WorkRegNum", 3},
                                                           {"event", "Авария"},
                                                           {"note", ""},
                                                           {"user", ""}}));
  const json second = json::parse(sink.messages[1].payload());
  EXPECT_TRUE(second.at("time").is_null());
  EXPECT_TRUE(second.at("value").is_null());
  EXPECT_EQ(second.at("kind"), "signal");
  EXPECT_EQ(second.at("index"), 16);
  EXPECT_EQ(second.at("raised"), false);
}

}  // namespace
}  // namespace kolvat
