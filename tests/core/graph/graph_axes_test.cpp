#include "core/graph/graph_axes.h"

#include <gtest/gtest.h>

#include "tests/core/graph/graph_print.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kolvat {
namespace {

ScrollInfo H(int page = 1000, int pos = 0, int max = 10000) { return {28, 0x17, 0, max, page, pos, 1000}; }
ScrollInfo V(int page = 1000, int pos = 9000) { return {28, 0x17, 0, 10000, page, pos, 100}; }

TEST(GraphYAxis, DefaultIntervalHasLabelsEveryTwoWithoutDecimals) {
  const YInterval y = VisibleInterval(V(), 0.0, 100.0);
  const std::vector<GridLine> expect = {{200, "     0"}, {160, "     2"}, {120, "     4"},
                                        {80, "     6"},  {40, "     8"},  {0, "    10"}};
  EXPECT_EQ(YGrid(y, YScale(200, y), 200), expect);
}

TEST(GraphYAxis, StepAndFormatFollowTheSpan) {
  struct Case {
    double span, step;
    const char* format;
  } cases[] = {
      {10.0, 2.0, "%6.0f"}, {100.0, 20.0, "%6.0f"}, {7.0, 2.0, "%6.0f"}, {1.0, 0.2, "%6.1f"},
      {3.0, 1.0, "%6.1f"},  {0.05, 0.01, "%8.4g"},  {0.5, 0.1, "%8.4g"}, {2500.0, 500.0, "%6.0f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    const double step = YLabelStep(c.span);
    EXPECT_NEAR(step, c.step, c.step * 1e-9);
    EXPECT_STREQ(YLabelFormat(step), c.format);
  }
}

TEST(GraphYAxis, SmallerIntervalsShowDecimals) {
  // The last label lies beyond the top edge: y adds up step by step and falls just short of
  // k1 * step (the painter clips it).
  const std::vector<GridLine> tenths = {{100, "   0.0"}, {80, "   0.2"}, {60, "   0.4"}, {40, "   0.6"},
                                        {20, "   0.8"},  {0, "   1.0"},  {-20, "   1.2"}};
  EXPECT_EQ(YGrid({0.0, 1.0}, 100.0, 100), tenths);
  const std::vector<GridLine> hundredths = {{100, "       0"}, {80, "    0.01"}, {60, "    0.02"},
                                            {40, "    0.03"},  {20, "    0.04"}, {0, "    0.05"}};
  EXPECT_EQ(YGrid({0.0, 0.05}, 2000.0, 100), hundredths);
  // Below zero the first label is one step lower even on a multiple.
  const std::vector<GridLine> negative = {{110, "  -4.0"}, {90, "  -3.0"}, {70, "  -2.0"},
                                          {50, "  -1.0"},  {30, "   0.0"}, {10, "   1.0"}};
  EXPECT_EQ(YGrid({-3.0, 1.5}, 20.0, 90), negative);
}

TEST(GraphYAxis, SearchEndsForEveryInterval) {
  // YMax - YMin of 0.5 zoomed in to a page of 5 units: the literal search steps off a power of
  // ten by 0.0001 and reaches 0.
  const YInterval tiny = VisibleInterval({28, 0x17, 0, 10000, 5, 4000, 0}, 0.0, 0.5);
  const double step = YLabelStep(tiny.hi - tiny.lo);
  EXPECT_GT(step, 0.0);
  EXPECT_GT((tiny.hi - tiny.lo) / step, 2.0);
  EXPECT_FALSE(YGrid(tiny, YScale(100, tiny), 100).empty());

  for (double span : {1e-4, 2e-4, 5e-5, 1e-9, 1e-300, 4e-320, 1e300}) {
    const double s = YLabelStep(span);
    EXPECT_TRUE(s == 0.0 || span / s > 2.0) << span;
  }
  // YMax <= YMin, or a span that is not a number: no step, no grid.
  for (double span : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(YLabelStep(span), 0.0) << span;
  EXPECT_TRUE(YGrid({5.0, 5.0}, 1.0, 100).empty());
  EXPECT_TRUE(YGrid({7.0, 2.0}, 1.0, 100).empty());

  // So far from zero that adding the step does not move y: the labels stop after the multiples.
  const double lo = 1e20, hi = std::nextafter(1e20, 2e20);
  EXPECT_LE(YGrid({lo, hi}, 1.0, 100).size(), 10u);
}

TEST(GraphXAxis, StepGivesMoreThanTwoIntervals) {
  struct Case {
    std::int64_t points;
    int maxNumPnt;
    std::int64_t step;
  } cases[] = {
      {1000, 10000, 200}, {30, 10000, 10}, {10000, 10000, 2000}, {5001, 10000, 1000}, {7, 10000, 2}, {2, 10000, 1},
      {0, 10000, 1},      {1000, 1, 1},    {1000, 0, 1},         {1000, -5, 1},       {100, 3, 1},   {100, 1000, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XLabelStep(c.points, c.maxNumPnt), c.step) << c.points << " points, M " << c.maxNumPnt;
}

TEST(GraphXAxis, GridLinesAtMultiplesOfTheStep) {
  const std::vector<GridLine> fromZero = {{0, "0"}, {120, "200"}, {240, "400"}, {360, "600"}, {480, "800"}};
  EXPECT_EQ(XGrid(0, H(), 10000, 0.6, 1), fromZero);
  // First point not on a step: the next multiple; labels scaled by the sample divisor.
  const std::vector<GridLine> shifted = {{30, "400"}, {150, "800"}, {270, "1200"}, {390, "1600"}, {510, "2000"}};
  EXPECT_EQ(XGrid(150, H(1000, 1500), 10000, 0.6, 2), shifted);
  // The window end is not limited to the history: the caller passes first after limiting it.
  EXPECT_EQ(XGrid(0, H(30), 10000, 20.0, 1), (std::vector<GridLine>{{0, "0"}, {200, "10"}, {400, "20"}}));
}

TEST(GraphXAxis, BrokenStatesGiveFewOrNoLines) {
  EXPECT_TRUE(XGrid(0, H(0), 10000, 0.0, 1).empty());
  EXPECT_TRUE(XGrid(0, H(1000, 0, 0), 10000, 0.0, 1).empty());
  EXPECT_EQ(XGrid(0, H(), 2, 300.0, 1), (std::vector<GridLine>{}));  // window of 0 points
  // A page of 2^31 - 1 units over a range of 1: billions of points, still at most kMaxGridLines.
  const ScrollInfo wide{28, 0x17, 0, 1, std::numeric_limits<std::int32_t>::max(), 0, 0};
  const std::vector<GridLine> lines = XGrid(0, wide, 10000, 1e-9, 1);
  EXPECT_GT(lines.size(), 2u);
  EXPECT_LE(lines.size(), static_cast<std::size_t>(kMaxGridLines) + 1);
}

}  // namespace
}  // namespace kolvat
