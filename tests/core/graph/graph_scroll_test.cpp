#include "core/graph/graph_scroll.h"

#include <gtest/gtest.h>

#include "tests/core/graph/graph_print.h"

#include <limits>
#include <optional>

namespace kolvat {
namespace {

// The states a first start gives: horizontal 0..10000 with page 1000 at 0, vertical with the
// page at the top of the range's bottom (position 9000).
ScrollInfo H(int page = 1000, int pos = 0, int max = 10000) { return {28, 0x17, 0, max, page, pos, 1000}; }
ScrollInfo V(int page = 1000, int pos = 9000) { return {28, 0x17, 0, 10000, page, pos, 100}; }

TEST(GraphWindow, DefaultStateShowsPointsZeroTo999) {
  EXPECT_EQ(HorizontalWindow(H(), 10000), (PointWindow{0, 1000}));
  EXPECT_EQ(HorizontalWindow(H(1000, 2500), 10000), (PointWindow{2500, 3500}));
  EXPECT_EQ(ClampWindow({2500, 3500}, 3000), (PointWindow{2500, 3000}));
  EXPECT_EQ(ClampWindow({2500, 3500}, 100), (PointWindow{100, 100}));
}

TEST(GraphWindow, LargeMaxNumPntDoesNotWrapIn32Bits) {
  // 2e9 * 5000 is far beyond 32 bits.
  EXPECT_EQ(HorizontalWindow(H(1000, 5000), 2000000000), (PointWindow{1000000000, 1200000000}));
}

TEST(GraphWindow, BrokenStatesGiveEmptyOrWholeWindows) {
  EXPECT_EQ(HorizontalWindow(H(1000, 0, 0), 10000), (PointWindow{0, 0}));                // range 0
  EXPECT_EQ(HorizontalWindow({28, 0x17, 50, 10, 5, 0, 0}, 10000), (PointWindow{0, 0}));  // max < min
  EXPECT_EQ(HorizontalWindow(H(-5, 100), 10000), (PointWindow{100, 100}));               // negative page
  EXPECT_EQ(HorizontalWindow(H(), 0), (PointWindow{0, 0}));                              // M 0 counts as 1
  EXPECT_EQ(HorizontalWindow(H(10000), -7), (PointWindow{0, 1}));

  const YInterval whole = VisibleInterval({28, 0x17, 7, 7, 0, 0, 0}, -3.0, 8.0);
  EXPECT_EQ(whole.lo, -3.0);
  EXPECT_EQ(whole.hi, 8.0);
}

TEST(GraphWindow, DefaultVerticalStateShowsTheBottomTenth) {
  const YInterval y = VisibleInterval(V(), 0.0, 100.0);
  EXPECT_DOUBLE_EQ(y.lo, 0.0);
  EXPECT_DOUBLE_EQ(y.hi, 10.0);
  const YInterval top = VisibleInterval(V(2000, 0), -50.0, 50.0);
  EXPECT_DOUBLE_EQ(top.lo, 30.0);
  EXPECT_DOUBLE_EQ(top.hi, 50.0);
}

TEST(GraphWindow, PlotWidthAndScales) {
  EXPECT_EQ(PlotWidthFor(400, 30), 370);
  EXPECT_EQ(PlotWidthFor(51, 30), 21);
  EXPECT_EQ(PlotWidthFor(50, 30), 50);  // 20 pixels left: the labels overlap the plot instead
  EXPECT_EQ(PlotWidthFor(0, 30), 0);

  EXPECT_DOUBLE_EQ(XScale(600, H(), 10000), 0.6);
  EXPECT_DOUBLE_EQ(XScale(600, H(500), 20000), 0.6);
  EXPECT_EQ(XScale(600, H(0), 10000), 0.0);
  EXPECT_EQ(XScale(600, H(1000, 0, 0), 10000), 0.0);

  EXPECT_DOUBLE_EQ(YScale(200, {0.0, 10.0}), 20.0);
  EXPECT_DOUBLE_EQ(YScale(200, {5.0, 5.0005}), 1.0 / 200);  // 0.001 or less: no division by it
  EXPECT_DOUBLE_EQ(YScale(200, {5.0, 4.0}), 1.0 / 200);
  EXPECT_DOUBLE_EQ(YScale(0, {0.0, 10.0}), 1.0);
}

TEST(GraphWindow, PassGeometrySpreadsTheWindowOverThePlot) {
  const PassGeometry g = PassGeometryFor(H(), 10000, 500, 400, 30);
  EXPECT_EQ(g.window, (PointWindow{0, 500}));
  EXPECT_EQ(g.plotWidth, 370);
  EXPECT_DOUBLE_EQ(g.xscale, 0.37);
  const PassGeometry shifted = PassGeometryFor(H(1000, 2500), 10000, 3000, 40, 30);
  EXPECT_EQ(shifted.window, (PointWindow{2500, 3000}));
  EXPECT_EQ(shifted.plotWidth, 40);
  EXPECT_DOUBLE_EQ(shifted.xscale, 0.04);
}

TEST(GraphScroll, RequestsMoveByLinesAndPagesWithinTheRange) {
  using R = ScrollRequest;
  struct Case {
    int page, pos;
    R request;
    int thumb, lineDiv, expectPos;
  } cases[] = {
      {1000, 0, R::LineDown, 0, 10, 100},       {1000, 500, R::LineUp, 0, 10, 400},
      {1000, 50, R::LineUp, 0, 10, 0},          {1000, 0, R::PageDown, 0, 10, 1000},
      {1000, 8500, R::PageDown, 0, 10, 9000},  // never beyond maximum - page
      {1000, 500, R::PageUp, 0, 10, 0},         {1000, 0, R::ThumbPosition, 4321, 10, 4321},
      {1000, 0, R::ThumbTrack, 9999, 10, 9000}, {1000, 0, R::ThumbTrack, -20, 10, 0},
      {1000, 700, R::Other, 0, 10, 700},        {1000, 0, R::LineDown, 0, 4, 250},
      {1000, 0, R::LineDown, 0, 0, 100},  // divisor 0 from a hand-edited file: the default 10
      {1000, 0, R::LineDown, 0, -3, 100},       {0, 300, R::LineDown, 0, 10, 300},  // page 0: a line is 0 too
      {0, 300, R::PageDown, 0, 10, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " pos " << c.pos << " request "
                                    << static_cast<int>(c.request) << " div " << c.lineDiv);
    ScrollInfo expect = H(c.page, c.pos);
    expect.nPos = c.expectPos;
    EXPECT_EQ(Scrolled(H(c.page, c.pos), c.request, c.thumb, c.lineDiv), expect);
  }
  // A page larger than the range leaves position 0 only.
  EXPECT_EQ(Scrolled(H(20000, 0), ScrollRequest::PageDown, 0, 10).nPos, 0);
}

TEST(GraphZoom, InHalvesAroundTheCentreOutDoublesWithinTheRange) {
  struct Case {
    bool in;
    int page, pos, expectPage, expectPos;
  } cases[] = {
      {true, 9, 100, 9, 100},  // below 10: nothing
      {true, 10, 0, 5, 3},     // centre 5, new half page 2
      {true, 1000, 0, 500, 250},
      {true, 1000, 9000, 500, 9250},
      {false, 6000, 0, 10000, 0},  // more than the range: the whole range
      {false, 6000, 3000, 10000, 0},
      {false, 1000, 0, 2000, 0},  // centre 500 - 1000 is below 0
      {false, 1000, 4000, 2000, 3500},
      {false, 1000, 9000, 2000, 8000},  // lowered by the excess over the maximum
      {false, 0, 0, 2, 0},              // a page of 0 can still be zoomed back
      {false, -40, 100, 2, 99},         // taken as a page of 1 around 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.in ? "in" : "out") << " page " << c.page << " pos " << c.pos);
    const ScrollInfo s = ZoomX(H(c.page, c.pos), c.in ? Zoom::In : Zoom::Out);
    ScrollInfo expect = H(c.expectPage, c.expectPos);
    EXPECT_EQ(s, expect);
  }
  EXPECT_EQ(ZoomX(H(1000, 0, 0), Zoom::Out), H(0, 0, 0));  // empty range: nothing to show
  // The vertical default zooms around the middle of its page.
  EXPECT_EQ(ZoomY(V(), Zoom::In), V(500, 9250));
  EXPECT_EQ(ZoomY(V(), Zoom::Out), V(2000, 8000));
}

TEST(GraphDrag, MovesAgainstTheMouseWithinTheRange) {
  EXPECT_EQ(DragPosition(V(), 5000, 10, 100), 4900);  // 10 px of 100 with page 1000
  EXPECT_EQ(DragPosition(V(), 5000, -7, 100), 5070);
  EXPECT_EQ(DragPosition(V(), 9000, -50, 100), 9000);  // never beyond maximum - page
  EXPECT_EQ(DragPosition(V(), 100, 50, 100), 0);
  EXPECT_EQ(DragPosition(V(), 5000, 10, 0), 5000);  // a client height of 0
}

TEST(GraphAutoX, FirstPointBeyondTheWindowRescalesOrShifts) {
  const std::optional<ScrollInfo> rescaled = AutoScrollX(H(), 10000, 1001, false);
  ASSERT_TRUE(rescaled);
  EXPECT_EQ(*rescaled, H(1251, 0));
  EXPECT_EQ(HorizontalWindow(*rescaled, 10000), (PointWindow{0, 1251}));

  const std::optional<ScrollInfo> shifted = AutoScrollX(H(), 10000, 1001, true);
  ASSERT_TRUE(shifted);
  EXPECT_EQ(*shifted, H(1000, 251));
  EXPECT_EQ(HorizontalWindow(*shifted, 10000), (PointWindow{251, 1251}));

  // The window holds the data: no new pass.
  EXPECT_FALSE(AutoScrollX(H(), 10000, 1000, false));
  EXPECT_FALSE(AutoScrollX(*rescaled, 10000, 1001, false));
  EXPECT_FALSE(AutoScrollX(*shifted, 10000, 1001, true));
}

// Each drawing pass asks for a new pass while AutoScrollX gives a state; the passes must stop.
TEST(GraphAutoX, RepeatedPassesSettleWhateverTheHistoryAndSettings) {
  struct Case {
    ScrollInfo h;
    int maxNumPnt;
    std::int64_t n;
    bool shift;
    ScrollInfo settled;
  } cases[] = {
      {H(), 10000, 12000, false, H(10000, 0)},  // more points than the range stands for
      {H(), 10000, 12000, true, H(1000, 9000)},
      {H(), 1, 5, false, H(10000, 0)},
      {H(), 0, 5, true, H(1000, 9000)},
      {H(), -3, 5, false, H(10000, 0)},
      {H(), 3, 2, false, H(6666, 0)},                    // the truncated page still ends before point 2
      {H(0, 0), 10000, 50, true, H(0, 50)},              // page 0: an empty window at the data's end
      {H(1000, 0, 0), 10000, 50, false, H(1000, 0, 0)},  // no range
      {H(), 2000000000, 1500000000, false, H(9375, 0)},  // M * page far beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "M " << c.maxNumPnt << " n " << c.n << " shift " << c.shift);
    ScrollInfo h = c.h;
    int passes = 0;
    while (std::optional<ScrollInfo> next = AutoScrollX(h, c.maxNumPnt, c.n, c.shift)) {
      h = *next;
      ASSERT_LT(++passes, 3);
    }
    EXPECT_EQ(h, c.settled);
  }
}

TEST(GraphNumbers, SaturatingProductHoldsAtTheLimits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const std::int64_t cases[][3] = {
      {6, 7, 42},
      {-6, 7, -42},
      {-6, -7, 42},
      {0, kMin, 0},
      {kMax, 1, kMax},
      {kMin, 1, kMin},
      {kMin, -1, kMax},
      {kMax, 2, kMax},
      {kMax, -2, kMin},
      {-(kMax / 2) - 1, 2, kMin},
      {3037000499, 3037000499, 9223372030926249001},
      {3037000500, 3037000500, kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(SaturatingProduct(c[0], c[1]), c[2]) << c[0] << " * " << c[1];
}

TEST(GraphPens, WidthOutsideTheDialogsChoicesDrawsWithOne) {
  const int cases[][2] = {{1, 1}, {5, 5}, {3, 3}, {0, 1}, {-2, 1}, {6, 1}, {1000000, 1}};
  for (const auto& c : cases) EXPECT_EQ(PenWidthFor(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace kolvat
