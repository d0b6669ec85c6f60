/*
 * Checks TrendStore, which keeps appended history points and renders a time range of them as JSON
 * columns. Each column holds every chosen graph's lowest and highest value over its points. The
 * tests compare against a direct scan of regenerated points, pick hour and day ranges by point
 * time, and cover empty and tiny stores, unknown graphs and the size of a week's output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/text/format.h"
#include "core/web/web_trend.h"

namespace kolvat {
namespace {

using nlohmann::json;

// Point i at second i (from `start`), with temperature 0 and analogue 0 following two different
// waves, a value that is not a number now and then.
HistoryPoint PointAt(std::uint32_t i, std::uint32_t start = 0) {
  HistoryPoint p;
  p.Time = start + i;
  // Temperature follows a slow sine plus a small step. Analogue is NaN whenever i % 1013 == 5 and
  // otherwise (i * 37) % 101, so a column scan must skip NaN.
  p.Temperature[0] = static_cast<float>(50.0 + 40.0 * std::sin(i * 0.001) + (i % 7) * 0.25);
  p.Analogue[0] = i % 1013 == 5 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>((i * 37) % 101);
  p.Hour = static_cast<std::uint8_t>(i / 3600 % 24);
  p.Minute = static_cast<std::uint8_t>(i / 60 % 60);
  p.Second = static_cast<std::uint8_t>(i % 60);
  return p;
}

// Only graphs 0 and 3 are set; the rest keep their defaults. Graph 3 reads catalogue index 12,
// which the test below compares against Analogue[0].
std::array<TrendGraph, 12> Graphs() {
  std::array<TrendGraph, 12> g;
  g[0] = {0, "Тбака", "#ff0000"};
  g[3] = {12, "Давл", "#0000ff"};
  return g;
}

// What the page should get for a column: the lowest and highest of its numbers, as "%.4g" reads.
json Shown(double v) { return json::parse(Format("%.4g", v)); }

TEST(WebTrend, ColumnsHoldTheExtremesOfTheirPointsAsAScanFindsThem) {
  TrendStore store;
  const std::uint32_t n = 10000;
  for (std::uint32_t i = 0; i < n; ++i) store.Append(PointAt(i));
  for (int width : {37, 400, 16}) {
    const json t = json::parse(store.Json({TrendRange::All, width, {0, 3}}, Graphs()));
    ASSERT_EQ(t["columns"], width);
    ASSERT_EQ(t["points"], n);
    ASSERT_EQ(t["graphs"].size(), 2u);
    const auto temperature = [](const HistoryPoint& p) { return static_cast<double>(p.Temperature[0]); };
    const auto analogue = [](const HistoryPoint& p) { return static_cast<double>(p.Analogue[0]); };
    for (int g = 0; g < 2; ++g) {
      const auto field = g == 0 ? +temperature : +analogue;
      const json& graph = t["graphs"][static_cast<std::size_t>(g)];
      for (int c = 0; c < width; ++c) {
        // Column c covers the points from n*c/width up to, but not including, n*(c+1)/width. With
        // n = 10000 and width 37, column 0 is points 0 to 269 and column 1 is 270 to 539.
        const std::uint32_t a = n * static_cast<std::uint32_t>(c) / static_cast<std::uint32_t>(width);
        const std::uint32_t b = n * static_cast<std::uint32_t>(c + 1) / static_cast<std::uint32_t>(width);
        double lo = INFINITY, hi = -INFINITY;
        for (std::uint32_t i = a; i < b; ++i) {
          const double v = field(PointAt(i));
          if (std::isnan(v)) continue;
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        EXPECT_EQ(graph["low"][static_cast<std::size_t>(c)], Shown(lo)) << "graph " << g << " column " << c;
        EXPECT_EQ(graph["high"][static_cast<std::size_t>(c)], Shown(hi)) << "graph " << g << " column " << c;
      }
    }
    EXPECT_EQ(t["graphs"][0]["colour"], "#ff0000");
    EXPECT_EQ(t["graphs"][1]["name"], "Давл");
  }
}

TEST(WebTrend, RangesTakeTheLastHourOrDayOfPointTimes) {
  TrendStore store;
  const std::uint32_t n = 2 * 24 * 3600;  // two days at a point a second
  for (std::uint32_t i = 0; i < n; ++i) store.Append(PointAt(i, 100));
  const json hour = json::parse(store.Json({TrendRange::Hour, 400, {0}}, Graphs()));
  // The newest point time is 100 + 172799. The hour range takes every point from 3600 s before it
  // through it inclusive, which is 3601 points.
  EXPECT_EQ(hour["points"], 3601);
  // Clock fields come from i, not from Time. The last i, 172799, is 47:59:59, and its hour wraps
  // to 23. The first point in range, i = 169199, gives 22:59:59.
  EXPECT_EQ(hour["to"], "23:59:59");
  EXPECT_EQ(hour["from"], "22:59:59");
  const json day = json::parse(store.Json({TrendRange::Day, 400, {0}}, Graphs()));
  EXPECT_EQ(day["points"], 24 * 3600 + 1);
  const json all = json::parse(store.Json({TrendRange::All, 400, {0}}, Graphs()));
  EXPECT_EQ(all["points"], n);
}

TEST(WebTrend, FewPointsGiveAColumnEachAndNoneGiveNoColumn) {
  TrendStore store;
  // An empty store gives zero columns.
  EXPECT_EQ(json::parse(store.Json({TrendRange::All, 400, {0}}, Graphs()))["columns"], 0);
  for (std::uint32_t i = 0; i < 5; ++i) store.Append(PointAt(i));
  // Five points under a width of 400 give one column per point. Graph 1 is unset and 99 is no
  // graph, so only graph 0 is rendered.
  const json t = json::parse(store.Json({TrendRange::All, 400, {0, 1, 99}}, Graphs()));
  EXPECT_EQ(t["columns"], 5);
  ASSERT_EQ(t["graphs"].size(), 1u);  // graph 1 draws nothing, 99 is no graph
  // With one point per column, low and high are the same.
  EXPECT_EQ(t["graphs"][0]["low"], t["graphs"][0]["high"]);
  store.Reset();
  store.Append(PointAt(0));
  EXPECT_EQ(store.Size(), 1u);
}

TEST(WebTrend, AWeekForAPhoneIsAFewKilobytes) {
  TrendStore store;
  const std::uint32_t week = 7 * 24 * 3600;
  for (std::uint32_t i = 0; i < week; ++i) store.Append(PointAt(i));
  const std::string text = store.Json({TrendRange::All, 400, {0, 3}}, Graphs());
  const json t = json::parse(text);
  EXPECT_EQ(t["points"], week);
  EXPECT_EQ(t["columns"], 400);
  // 604800 points in 400 columns must render in under 20 KiB.
  EXPECT_LT(text.size(), 20u * 1024u);
}

}  // namespace
}  // namespace kolvat
