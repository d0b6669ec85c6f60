/*
 * Builds a real document through DocFixture and attaches a WebFeed as a listener to its changes.
 * The feed publishes snapshot JSON to a WebExchange, and the tests tick the document and parse the
 * newest item. They check panel fields, link state, the alarm summary and events, the trend copy
 * and graph colours. Latest returns null JSON when nothing has been published yet. The destructor
 * removes the feed from the listeners before the feed member itself is destroyed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/doc/catalogue.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/web/web_exchange.h"
#include "core/web/web_service.h"
#include "core/web/web_snapshot.h"
#include "tests/support/doc_fixture.h"

namespace kolvat {
namespace {

using nlohmann::json;

struct WebFeedFixture : test::DocFixture {
  WebExchange exchange{clock};
  std::unique_ptr<WebFeed> feed;

  WebFeedFixture() {
    MakeDoc();
    feed = std::make_unique<WebFeed>(*doc, exchange);
    // Listening is what makes each tick and each acknowledgement publish a new snapshot.
    doc->Changes.Listen(*feed);
  }
  ~WebFeedFixture() { doc->Changes.Forget(*feed); }
  json Latest() {
    const WebExchange::Item item = exchange.Latest();
    return item.json ? json::parse(*item.json) : json();
  }
};

// Values are formatted with "%8.4g", which pads them to eight characters. Trimmed removes that
// padding so they compare equal to the snapshot text.
std::string Trimmed(const std::string& s) { return std::string(TrimSpaces(s)); }

TEST(WebSnapshot, PanelValuesAreTheCurrentRecordsAfterATick) {
  WebFeedFixture f;
  for (int i = 0; i < 3; ++i) f.Tick();
  const json s = f.Latest();
  const CKolvatDoc& doc = *f.doc;
  ASSERT_EQ(s["fields"].size(), static_cast<std::size_t>(kPanelFields));
  for (int k = 0; k < kPanelFields; ++k) {
    const int a = doc.Panel.ViewParamsNum[static_cast<std::size_t>(k)];
    const json& field = s["fields"][static_cast<std::size_t>(k)];
    // Each field must match the document's value formatted the same way, its nick and name, and
    // "°C" as the unit only for catalogue indices below 12.
    EXPECT_EQ(field["value"], Trimmed(Format("%8.4g", static_cast<double>(doc.ParamValue(a))))) << k;
    EXPECT_EQ(field["nick"], NickNameText(doc.Params, NickSlotOfParam(a))) << k;
    EXPECT_EQ(field["name"], doc.Names.ParamName[static_cast<std::size_t>(a)]) << k;
    EXPECT_EQ(field["unit"], a < 12 ? "°C" : "") << k;
  }
  EXPECT_EQ(s["link"], true);
  EXPECT_EQ(s["regime"], doc.Current.WorkRegNum);
  EXPECT_EQ(s["run"], doc.Current.WrkStart != 0);
  EXPECT_EQ(s["regTime"], std::to_string(doc.Current.RegTime));
  EXPECT_EQ(s["time"], "14:07:12");  // the fake clock is UTC, three ticks on
  for (int j = 0; j < kLogInputs; ++j)
    EXPECT_EQ(s["inputs"][static_cast<std::size_t>(j)]["on"], ((doc.Current.LogInp >> j) & 1) != 0) << j;
  for (int n = 0; n < kAlarmInputs; ++n) EXPECT_EQ(s["alarms"][static_cast<std::size_t>(n)]["alarm"], false) << n;
  EXPECT_EQ(s["active"], json::array());
}

TEST(WebSnapshot, ALostLinkShowsAndTheValuesStayTheLastRead) {
  WebFeedFixture f;
  f.Tick();
  const json before = f.Latest();
  // From now on every current-data read fails. The fields keep their last values, and the link
  // alarm becomes the only active entry.
  f.model.FailOperation(LinkOp::ReadCurData, ControllerModel::Failure::Always);
  f.Tick();
  const json after = f.Latest();
  EXPECT_EQ(after["link"], false);
  EXPECT_EQ(after["fields"], before["fields"]);
  // The link alarm stands in the summary like any alarm.
  ASSERT_EQ(after["active"].size(), 1u) << after["active"].dump();
  EXPECT_EQ(after["active"][0]["kind"], "Связь");
  EXPECT_EQ(after["active"][0]["nick"], "Нет связи с блоком");
  EXPECT_EQ(after["active"][0]["state"], "не квитирована");
}

TEST(WebSnapshot, TheAlarmSummaryFollowsRaiseAcknowledgementAndClearing) {
  WebFeedFixture f;
  f.Tick();  // the baseline
  // Judging by the checks below, the first mask raises an alarm on parameter 3 and the second a
  // signal on input 13. Two ticks follow before the model reports them.
  f.model.RaiseStates(1u << 3, 1u << 13);
  f.Tick();
  f.Tick();  // the model reports from its next step on
  json s = f.Latest();
  const CKolvatDoc& doc = *f.doc;
  ASSERT_EQ(s["active"].size(), 2u) << s["active"].dump();
  const json& alarm = s["active"][0];
  EXPECT_EQ(alarm["kind"], "Авария");
  EXPECT_EQ(alarm["nick"], NickNameText(doc.Params, NickSlotOfParam(3)));
  EXPECT_EQ(alarm["name"], doc.Names.ParamName[3]);
  EXPECT_EQ(alarm["value"], Trimmed(Format("%8.4g", static_cast<double>(doc.ParamValue(3)))));
  EXPECT_EQ(alarm["state"], "не квитирована");
  EXPECT_FALSE(alarm["since"].get<std::string>().empty());
  EXPECT_EQ(s["active"][1]["kind"], "Сигнал");
  EXPECT_EQ(s["active"][1]["nick"], NickNameText(doc.Params, NickSlotOfParam(CatalogueIndexOfInput(13))));
  EXPECT_EQ(s["alarms"][3]["alarm"], true);
  EXPECT_EQ(s["alarms"][13]["signal"], true);
  ASSERT_FALSE(s["events"].empty());
  EXPECT_EQ(s["events"][0]["what"], "Сигнал");  // newest first

  // Acknowledging publishes at once, without a tick.
  f.doc->AcknowledgeAllAlarms();
  EXPECT_EQ(f.Latest()["active"][0]["state"], "квитирована");

  // Cleared after its acknowledgement: back to normal. Raised and cleared unacknowledged: listed.
  f.model.RaiseStates(0, 0);
  f.Tick();
  f.Tick();
  EXPECT_EQ(f.Latest()["active"], json::array());
  // Raising 5 and clearing it without acknowledgement leaves it listed with the state "снята, не
  // квитирована".
  f.model.RaiseStates(1u << 5, 0);
  f.Tick();
  f.Tick();
  f.model.RaiseStates(0, 0);
  f.Tick();
  f.Tick();
  s = f.Latest();
  ASSERT_EQ(s["active"].size(), 1u) << s["active"].dump();
  EXPECT_EQ(s["active"][0]["state"], "снята, не квитирована");
  EXPECT_EQ(s["active"][0]["nick"], NickNameText(doc.Params, NickSlotOfParam(5)));
}

TEST(WebSnapshot, PointsReachTheTrendsCopyAndAResetEmptiesIt) {
  WebFeedFixture f;
  f.doc->ToggleMonitoring();
  for (int i = 0; i < 5; ++i) f.Tick();
  // The exchange's trend copy must have the same number of points as the document's history, and
  // still match after ResetHistory.
  EXPECT_EQ(f.exchange.Trends().Size(), f.doc->HistorySize());
  EXPECT_GT(f.doc->HistorySize(), 0u);
  f.doc->ResetHistory();
  EXPECT_EQ(f.exchange.Trends().Size(), f.doc->HistorySize());
  const json graphs = f.Latest()["graphs"];
  ASSERT_EQ(graphs.size(), static_cast<std::size_t>(kGraphCount));
  EXPECT_EQ(graphs[0]["colour"], CssColour(f.doc->Graphs.GraphColors[0]));
}

TEST(WebSnapshot, ColoursAndUnits) {
  // The colour value is read as 0x00BBGGRR. For example, 0x00FF8000 gives red 00, green 80 and
  // blue ff, which is "#0080ff".
  EXPECT_EQ(CssColour(0x00FF8000), "#0080ff");
  EXPECT_EQ(CssColour(0x000000FF), "#ff0000");
  // From these cases: 0 and 8 give °C, 12 gives nothing, 24 gives %, and indices outside the table
  // give an empty string.
  EXPECT_STREQ(ParamUnit(0), "°C");
  EXPECT_STREQ(ParamUnit(8), "°C");
  EXPECT_STREQ(ParamUnit(12), "");
  EXPECT_STREQ(ParamUnit(24), "%");
  EXPECT_STREQ(ParamUnit(-1), "");
  EXPECT_STREQ(ParamUnit(30), "");
}

}  // namespace
}  // namespace kolvat
