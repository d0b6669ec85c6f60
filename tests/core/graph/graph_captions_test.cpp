#include "core/graph/graph_captions.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/doc/live_history.h"
#include "core/doc/point_history.h"

namespace kolvat {

void PrintTo(const HoverBox& box, std::ostream* os) {
  *os << box.index << " [" << box.pointText << "] [" << box.timeText << "]";
  for (const HoverValue& v : box.values)
    *os << " {" << v.graph << " " << v.name << " " << v.colour << " [" << v.value << "] " << v.selected << "}";
}

namespace {

// printf's "%.4g" in the C locale whatever the process's (the tests also run under a comma locale).
std::string G4(double v) {
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 4);
  return std::string(text, r.ptr);
}

// A day's points: temperature 0 rises, temperature 1 swings, temperature 2 is a constant; the
// clock starts at 23:59:50 and runs over midnight.
PointHistory History(int n) {
  PointHistory history;
  for (int i = 0; i < n; ++i) {
    HistoryPoint p;
    p.Temperature[0] = static_cast<float>(20.0 + i * 0.01);
    p.Temperature[1] = static_cast<float>(1e5 * std::sin(i * 0.1));
    p.Temperature[2] = 78.25f;
    const int t = (23 * 3600 + 59 * 60 + 50 + i) % 86400;
    p.Hour = static_cast<std::uint8_t>(t / 3600);
    p.Minute = static_cast<std::uint8_t>(t / 60 % 60);
    p.Second = static_cast<std::uint8_t>(t % 60);
    history.Append(p);
  }
  return history;
}

// The point under the mouse by the plain scroll arithmetic: the page's share of the plot width,
// plus the position, in points of M over the range R.
std::int64_t PointUnder(const ScrollInfo& h, int m, int x, int plotWidth) {
  const std::int64_t r = std::int64_t{h.nMax} - h.nMin;
  return (std::int64_t{h.nPage} * x / plotWidth + h.nPos) * m / r;
}

TEST(HoverBox, EveryShownGraphsValueAtThePointUnderTheMouse) {
  const PointHistory history = History(3000);
  const auto timeAt = [&history](std::int64_t i) -> std::optional<TimeOfDay> {
    const HistoryPoint& p = history.At(static_cast<std::size_t>(i));
    return TimeOfDay{p.Hour, p.Minute, p.Second};
  };
  const std::vector<CaptionGraph> graphs = {
      {0, "Куб", 0x0000FF, HistoryValues(history, 0), false},
      {3, "Пусто", 0x00FF00, ValueAt{}, false},  // no values in this history: left out
      {5, "Колонна", 0xFF0000, HistoryValues(history, 1), true},
      {11, "Вода", 0x808080, HistoryValues(history, 2), false},
  };
  struct Case {
    ScrollInfo h;
    int m, x, plotWidth;
  };
  const Case cases[] = {
      {{28, 0x17, 0, 10000, 1000, 0, 0}, 10000, 0, 380},      // the defaults, left edge
      {{28, 0x17, 0, 10000, 1000, 0, 0}, 10000, 379, 380},    // right edge of the plot
      {{28, 0x17, 0, 10000, 1000, 0, 0}, 10000, 123, 380},    // between pixels of many points
      {{28, 0x17, 0, 10000, 100, 2000, 0}, 10000, 57, 333},   // zoomed in and scrolled
      {{28, 0x17, 0, 5000, 800, 700, 0}, 10000, 211, 400},    // a range of half M: two points a unit
      {{28, 0x17, 0, 10000, 2000, 3000, 0}, 5000, 399, 400},  // a range of twice M: half a point a unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.h.nPage << " pos " << c.h.nPos << " x " << c.x);
    const std::int64_t i = PointUnder(c.h, c.m, c.x, c.plotWidth);
    ASSERT_LT(i, 3000);
    const HistoryPoint& p = history.At(static_cast<std::size_t>(i));
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
    HoverBox expected{i, "Точка " + std::to_string(i + 1), time, {}};
    expected.values = {{0, "Куб", 0x0000FF, G4(p.Temperature[0]), false},
                       {5, "Колонна", 0xFF0000, G4(p.Temperature[1]), true},
                       {11, "Вода", 0x808080, "78.25", false}};
    const std::optional<HoverBox> box = HoverBoxAt(c.h, c.m, c.x, c.plotWidth, 3000, graphs, timeAt);
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, expected);
  }
}

TEST(HoverBox, NoBoxBeyondTheHistoryAndNoTimeWhereItIsUnknown) {
  const PointHistory history = History(10);
  const std::vector<CaptionGraph> graphs = {{2, "Куб", 0, HistoryValues(history, 0), true}};
  const ScrollInfo h{28, 0x17, 0, 10000, 1000, 0, 0};
  // 1000 points over 100 pixels: pixel 1 is point 10, the first beyond the history.
  EXPECT_FALSE(HoverBoxAt(h, 10000, 1, 100, 10, graphs, {}));
  EXPECT_FALSE(HoverBoxAt(h, 10000, 0, 100, 0, graphs, {}));
  const std::optional<HoverBox> box =
      HoverBoxAt(h, 10000, 0, 100, 10, graphs, [](std::int64_t) { return std::optional<TimeOfDay>{}; });
  ASSERT_TRUE(box);
  EXPECT_EQ(HoverBoxLines(*box), (std::vector<std::string>{"Точка 1", "Куб: 20"}));
  // The same without any clock at all, and a hand-edited state: empty range, negative page.
  EXPECT_TRUE(HoverBoxAt(h, 10000, 0, 100, 10, graphs, {}));
  const ScrollInfo broken{28, 0x17, 0, 0, -5, -7, 0};
  const std::optional<HoverBox> atZero = HoverBoxAt(broken, 0, -3, 0, 10, graphs, {});
  ASSERT_TRUE(atZero);
  EXPECT_EQ(atZero->index, 0);
}

TEST(HoverBox, LinesForAReaderAndValuesThatAreNotNumbers) {
  const std::vector<CaptionGraph> graphs = {
      {0, "A", 0, [](std::int64_t) { return std::numeric_limits<double>::infinity(); }, false},
      {1, "B", 0, [](std::int64_t) { return -0.000012345678; }, true},
      {2, "C", 0, [](std::int64_t) { return 123456789.0; }, false},
  };
  const std::optional<HoverBox> box =
      HoverBoxAt({28, 0x17, 0, 10000, 1000, 0, 0}, 10000, 0, 100, 5, graphs, [](std::int64_t) {
        return TimeOfDay{7, 5, 9};
      });
  ASSERT_TRUE(box);
  EXPECT_EQ(HoverBoxLines(*box),
            (std::vector<std::string>{"Точка 1, 07:05:09", "A: " + G4(1.0 / 0.0), "B: -1.235e-05", "C: 1.235e+08"}));
}

TEST(GraphLegend, RangeAndGraphTexts) {
  EXPECT_EQ(PictureRangeText("Данные.txt", PointWindow{250, 1250}, 5000), "Данные.txt: точки 251 … 1250");
  // Only the points the history holds are drawn, and named.
  EXPECT_EQ(PictureRangeText("график", PointWindow{0, 1000}, 140), "график: точки 1 … 140");
  EXPECT_EQ(PictureRangeText("график", PointWindow{0, 1000}, 0), "график: точек нет");
  EXPECT_EQ(PictureRangeText("график", PointWindow{200, 1200}, 140), "график: точек нет");
  EXPECT_EQ(MissingGraphText("Т куба"), "Т куба (нет в файле)");
  EXPECT_EQ(MissingGraphText("Т куба (нет в файле)"), "Т куба (нет в файле)");
  EXPECT_EQ(LegendGraphText("Т куба", YInterval{0.0, 10.0}), "Т куба: Y 0 … 10");
  EXPECT_EQ(LegendGraphText("P", YInterval{-0.125, 1234567.0}), "P: Y -0.125 … 1.235e+06");
}

}  // namespace
}  // namespace kolvat
