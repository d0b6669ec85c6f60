#include "core/graph/graph_values.h"

#include <gtest/gtest.h>

#include "tests/core/graph/graph_print.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/doc_fakes.h"

namespace kolvat {
namespace {

using Answer = UserInterface::Answer;

ScrollInfo H(int page = 1000, int pos = 0, int max = 10000) { return {28, 0x17, 0, max, page, pos, 1000}; }
ScrollInfo V(int page = 1000, int pos = 9000) { return {28, 0x17, 0, 10000, page, pos, 100}; }

ValueAt Values(std::vector<double> v) {
  return [v = std::move(v)](std::int64_t i) { return v[static_cast<std::size_t>(i)]; };
}
std::vector<double> Ramp(double from, double to, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + (to - from) * i / (n - 1));
  return v;
}

TEST(GraphValues, HistoryValuesAreTheCataloguesPointValues) {
  PointHistory history;
  HistoryPoint p;
  p.Temperature[2] = 24.0f;
  p.Temperature[3] = 25.0f;
  p.PwmData[5] = 100;
  history.Append(p);
  EXPECT_EQ(HistoryValues(history, 3)(0), 25.0);
  EXPECT_EQ(HistoryValues(history, 10)(0), 1.0);
  EXPECT_EQ(HistoryValues(history, 29)(0), 100.0);
  EXPECT_EQ(HistoryValues(history, -1)(0), -1.0);  // an empty choice in the settings dialog
  EXPECT_EQ(HistoryValues(history, 30)(0), -1.0);
}

TEST(GraphReadout, PointAndValueUnderTheMouse) {
  struct Case {
    ScrollInfo h;
    int maxNumPnt, x, plotWidth, sampleDivisor;
    const char* text;
  } cases[] = {
      {H(), 10000, 0, 370, 1, "X=1"},  // point 0 is reported as 1
      {H(), 10000, 369, 370, 1, "X=998"},
      {H(), 10000, 370, 370, 1, "X=1001"},
      {H(1000, 2500), 10000, 185, 370, 1, "X=3001"},
      {H(), 10000, 37, 370, 5, "X=505"},
      {H(), 10000, 100, 0, 1, "X=100001"},  // plot width 0 counts as 1
      {H(), 10000, -40, 370, 1, "X=1"},     // left of the view during a drag
      {H(1000, 0, 0), 10000, 100, 370, 1, "X=1"},
      {H(1000, 5000), 2000000000, 0, 370, 1, "X=1000000001"},
      // A hand-edited page far beyond a range of 1 unit with a large M: held, not overflowed.
      {{28, 0x17, 0, 1, 2147483647, 0, 0}, 2147483647, 1920, 1, 1, "X=2147483648"},
      {{28, 0x17, 0, 3, 2, 1, 0}, 2147483647, 1, 1, 2147483647, "X=4611686016279904256"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadoutXText(ReadoutIndex(c.h, c.maxNumPnt, c.x, c.plotWidth), c.sampleDivisor), c.text)
        << c.x << " of " << c.plotWidth;

  // Default vertical state over 0 .. 100 shows 0 .. 10: bottom edge, middle, top edge.
  EXPECT_EQ(ReadoutYText(ReadoutValue(V(), 0.0, 100.0, 200, 200)), "Y=       0");
  EXPECT_EQ(ReadoutYText(ReadoutValue(V(), 0.0, 100.0, 100, 200)), "Y=       5");
  EXPECT_EQ(ReadoutYText(ReadoutValue(V(), 0.0, 100.0, 0, 200)), "Y=      10");
  EXPECT_EQ(ReadoutYText(ReadoutValue(V(2000, 0), -50.0, 50.0, 150, 200)), "Y=      35");
  EXPECT_EQ(ReadoutYText(ReadoutValue(V(), 0.0, 100.0, 50, 0)), "Y=       0");  // no height
  EXPECT_EQ(ReadoutYText(ReadoutValue({28, 0x17, 0, 0, 0, 0, 0}, 7.5, 100.0, 50, 200)), "Y=     7.5");
}

// Graphs 2 and 5 shown over the default states (0 .. 10 visible in 200 pixels): 4 is drawn at
// y 120 and 6 at y 80.
struct PickFixture {
  std::array<PickGraphInfo, kGraphCount> graphs{};
  PickFixture() {
    for (PickGraphInfo& g : graphs) g = {false, 0.0, 100.0, V(), Values({1.0, 1.0})};
    graphs[2] = {true, 0.0, 100.0, V(), Values({0.0, 4.0})};
    graphs[5] = {true, 0.0, 100.0, V(), Values({0.0, 6.0})};
  }
  std::optional<int> Pick(int y, std::int64_t n = 2) { return PickGraph(graphs, n, H(), 10000, 399, y, 400, 200); }
};

TEST(GraphPick, NearestShownCurveLowerNumberOnEqualDistances) {
  PickFixture f;              // the click at the right edge is at point 999, limited to the last point 1
  EXPECT_EQ(f.Pick(100), 2);  // 20 pixels from each
  EXPECT_EQ(f.Pick(101), 2);
  EXPECT_EQ(f.Pick(99), 5);
  EXPECT_EQ(f.Pick(0), 5);
  EXPECT_EQ(f.Pick(199), 2);
  EXPECT_EQ(f.Pick(100, 1), std::nullopt);  // one point: nothing
  f.graphs[5].shown = false;
  EXPECT_EQ(f.Pick(80), 2);
  f.graphs[2].yMax = f.graphs[2].yMin;  // no interval: no candidate
  EXPECT_EQ(f.Pick(80), std::nullopt);
}

TEST(GraphPick, BrokenStatesPickWithoutDividingByZero) {
  PickFixture f;
  f.graphs[5].v.nPage = 0;  // the drawing's scale 1 / cy: 6 lies at y 200
  EXPECT_EQ(f.Pick(195), 5);
  f.graphs[5].v = {28, 0x17, 0, 0, 0, 0, 0};
  EXPECT_EQ(f.Pick(195), 5);
  f.graphs[2].value = Values({0.0, std::nan("")});  // not a number: at the bottom edge
  EXPECT_EQ(f.Pick(200), 2);
  f.graphs[2].value = Values({0.0, 1e300});  // far above: far away, not wrapped round
  EXPECT_EQ(f.Pick(0), 5);
  EXPECT_EQ(PickGraph(f.graphs, 2, H(), 10000, 10, 10, 0, 0), 2);  // a client area of 0
  EXPECT_EQ(PickGraph(f.graphs, 2, H(1000, 0, 0), 0, 10, 10, 400, 200), 2);
}

struct AutoScaleFixture {
  test::FakeUi ui;
  std::optional<AutoScaleYResult> Run(std::vector<double> v, double yMin = 0.0, double yMax = 100.0,
                                      ScrollInfo h = H()) {
    const auto n = static_cast<std::int64_t>(v.size());
    return AutoScaleY(Values(std::move(v)), n, h, 10000, V(), yMin, yMax, ui);
  }
};

TEST(GraphAutoScaleY, FitsTheWindowsValuesWithATenthAboveAndBelow) {
  AutoScaleFixture f;
  // 10 .. 20 gives 9 .. 21: 1200 units of 10000 from 900 up.
  const auto r = f.Run(Ramp(10.0, 20.0, 100));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->v, V(1200, 7900));
  EXPECT_DOUBLE_EQ(VisibleInterval(r->v, 0.0, 100.0).lo, 9.0);
  EXPECT_DOUBLE_EQ(VisibleInterval(r->v, 0.0, 100.0).hi, 21.0);
  EXPECT_EQ(r->yMin, 0.0);
  EXPECT_EQ(r->yMax, 100.0);
  EXPECT_TRUE(f.ui.questions.empty());

  // Only the points in the window count: 2500 .. 3499 of a longer history.
  std::vector<double> longer(5000, 50.0);
  for (int i = 2500; i < 3500; ++i) longer[static_cast<std::size_t>(i)] = 10.0 + (i % 11);
  const auto w = f.Run(longer, 0.0, 100.0, H(1000, 2500));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->v, V(1200, 7900));
  // The same through block extremes, whose whole blocks lie inside and around the window.
  const ValueAt value = Values(longer);
  BlockExtremes blocks;
  blocks.Update(value, 5000, 0);
  const auto b = AutoScaleY(value, 5000, H(1000, 2500), 10000, V(), 0.0, 100.0, f.ui, &blocks);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->v, V(1200, 7900));
}

TEST(GraphAutoScaleY, ConstantValuesGetTheSmallestPageCentred) {
  AutoScaleFixture f;
  // 5 gives 4.999 .. 5.011: a page of 1 unit, widened to 200 around it.
  const auto r = f.Run(std::vector<double>(50, 5.0));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->v, V(200, 9401));
}

TEST(GraphAutoScaleY, ValuesAboveYMaxAskWhetherToWidenTheLimits) {
  const std::vector<double> values = Ramp(90.0, 110.0, 21);  // 88 .. 112 with the margins
  AutoScaleFixture yes;
  yes.ui.answers = {Answer::Yes};
  const auto widened = yes.Run(values);
  ASSERT_TRUE(widened);
  EXPECT_EQ(
      yes.ui.questions,
      std::vector<std::string>{"Значения параметра выходят за установленный диапазон.\nИзменить границы диапазона?"});
  EXPECT_EQ(widened->yMax, 112.0);
  EXPECT_EQ(widened->yMin, 0.0);
  EXPECT_EQ(widened->v, V(2142, 1));  // 24 / 112 of the range, 88 / 112 from the bottom

  AutoScaleFixture no;
  no.ui.answers = {Answer::No};
  const auto clipped = no.Run(values);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(no.ui.questions.size(), 1u);
  EXPECT_EQ(clipped->yMax, 100.0);
  EXPECT_EQ(clipped->yMin, 0.0);
  // The page keeps the whole spread (24 units); it ends at the top of the range.
  EXPECT_EQ(clipped->v, V(2400, 0));
}

TEST(GraphAutoScaleY, NothingToFitChangesNothing) {
  AutoScaleFixture f;
  EXPECT_FALSE(f.Run({5.0}));                                          // one point
  EXPECT_FALSE(f.Run(Ramp(1.0, 2.0, 10), 0.0, 100.0, H(1000, 5000)));  // window after the data
  EXPECT_FALSE(f.Run(Ramp(1.0, 2.0, 10), 0.0, 100.0, H(1000, 0, 0)));  // no horizontal range
  EXPECT_FALSE(f.Run({std::nan(""), std::numeric_limits<double>::infinity()}));
  EXPECT_TRUE(f.ui.questions.empty());
}

TEST(GraphAutoScaleY, BrokenLimitsAndValuesAreSafe) {
  // A value that is not a number is skipped, even the first one.
  AutoScaleFixture f;
  std::vector<double> values = Ramp(10.0, 20.0, 100);
  values.insert(values.begin(), std::nan(""));
  values.push_back(std::numeric_limits<double>::infinity());
  const auto r = f.Run(values);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->v, V(1200, 7900));
  // Blocks that hold an infinite value send the scan back to the points.
  const ValueAt value = Values(values);
  BlockExtremes blocks;
  blocks.Update(value, 102, 0);
  const auto b = AutoScaleY(value, 102, H(), 10000, V(), 0.0, 100.0, f.ui, &blocks);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->v, V(1200, 7900));

  // YMax equal to YMin: No keeps the limits, which leave nothing to scale against.
  AutoScaleFixture no;
  no.ui.answers = {Answer::No};
  const auto kept = no.Run(Ramp(10.0, 20.0, 100), 50.0, 50.0);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->v, V());
  EXPECT_EQ(kept->yMin, 50.0);
  EXPECT_EQ(kept->yMax, 50.0);
  // Yes lowers YMin to 9, and the fit goes on against 9 .. 50.
  AutoScaleFixture yes;
  yes.ui.answers = {Answer::Yes};
  const auto fitted = yes.Run(Ramp(10.0, 20.0, 100), 50.0, 50.0);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->yMin, 9.0);
  EXPECT_EQ(fitted->yMax, 50.0);
  EXPECT_EQ(fitted->v, V(2926, 7074));
}

}  // namespace
}  // namespace kolvat
