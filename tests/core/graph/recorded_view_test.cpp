#include "core/graph/recorded_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kolvat {
namespace {

// A history of `points` points holding the parameters in `held`, named "P<n>".
class FakeSource final : public HistorySource {
public:
  FakeSource(std::int64_t points, std::set<int> held) : points_(points), held_(std::move(held)) {}
  std::int64_t PointCount() const override { return points_; }
  std::vector<TableColumn> TableColumns() const override { return {}; }
  std::size_t CellTextInto(std::span<char>, std::int64_t, int) const override { return 0; }
  ValueAt ParamValues(int param) const override {
    if (!held_.contains(param)) return {};
    return [](std::int64_t) { return 0.0; };
  }
  std::string ParamName(int param) const override { return held_.contains(param) ? "P" + std::to_string(param) : ""; }
  const CommandMarks& Marks() const override { return marks_; }
  int SampleDivisor() const override { return 1; }

private:
  std::int64_t points_;
  std::set<int> held_;
  CommandMarks marks_;
};

GraphViewState Live() {
  GraphViewState live;
  live.AutoScaleX = 1;
  live.AutoShiftX = 1;
  live.GridOn = 0;
  live.GraphRedraw = 0;
  live.GraphHPos = 700;
  live.Graphs.MaxNumPnt = 10000;
  live.Graphs.HScrollInfo = ScrollInfo{28, 0x17, 0, 10000, 1000, 7000, 0};
  for (int g = 0; g < kGraphCount; ++g) live.Graphs.GraphShowStr[static_cast<std::size_t>(g)] = {g, 1};
  live.Graphs.YMax[3] = 250.0;
  return live;
}

// The whole file stands in the window at one unit a point; the live view's own choices stay.
TEST(RecordedView, WholeFileInTheWindowAtOneUnitAPoint) {
  struct Case {
    std::int64_t points;
    std::int32_t units;
  };
  for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{600000, 600000}}) {
    const GraphViewState s = RecordedViewState(Live(), FakeSource(c.points, {0}));
    EXPECT_EQ(s.Graphs.MaxNumPnt, c.units) << c.points;
    EXPECT_EQ(s.Graphs.HScrollInfo, (ScrollInfo{28, 0x17, 0, c.units, c.units, 0, 0})) << c.points;
    EXPECT_EQ(s.AutoScaleX, 0);
    EXPECT_EQ(s.AutoShiftX, 0);
    EXPECT_EQ(s.GraphRedraw, 1);
    EXPECT_EQ(s.GraphHPos, 0);
    EXPECT_EQ(s.GridOn, 0);
    EXPECT_EQ(s.Graphs.YMax[3], 250.0);
  }
}

// A selected graph the file cannot draw gives way to the first shown graph it can.
TEST(RecordedView, SelectionMovesToAGraphTheFileHolds) {
  struct Case {
    int selected;
    std::set<int> held;
    int hidden;  // a graph switched off, -1 none
    int expected;
  };
  const Case cases[] = {
      {0, {0, 3}, -1, 0},  // held: kept
      {5, {1, 3}, -1, 1},  // not held: the first shown graph held
      {5, {1, 3}, 1, 3},   // ... skipping one switched off
      {5, {}, -1, 5},      // nothing held: kept
      {40, {2}, -1, 2},    // a stored number out of range counts as graph 0, which is not held
  };
  for (const Case& c : cases) {
    GraphViewState live = Live();
    live.SelGraph = c.selected;
    if (c.hidden >= 0) live.Graphs.GraphShowStr[static_cast<std::size_t>(c.hidden)].Shown = 0;
    EXPECT_EQ(RecordedViewState(live, FakeSource(10, c.held)).SelGraph, c.expected) << c.selected;
  }
}

TEST(RecordedView, SelectorNamesComeFromTheFileOrSayItLacksThem) {
  ParamNameSettings live;
  for (int p = 0; p < kParamCount; ++p) live.ParamName[static_cast<std::size_t>(p)] = "L" + std::to_string(p);
  const ParamNameSettings names = RecordedParamNames(FakeSource(10, {1, 29}), live);
  EXPECT_EQ(names.ParamName[1], "P1");
  EXPECT_EQ(names.ParamName[29], "P29");
  EXPECT_EQ(names.ParamName[0], "L0 (нет в файле)");
}

}  // namespace
}  // namespace kolvat
