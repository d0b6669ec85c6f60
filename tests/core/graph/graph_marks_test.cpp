#include "core/graph/graph_marks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/graph/graph_polyline.h"
#include "core/graph/graph_scroll.h"

namespace kolvat {
namespace {

std::deque<CommandMark> MarksAt(const std::vector<std::int64_t>& points) {
  std::deque<CommandMark> marks;
  for (std::int64_t p : points) marks.push_back({p, "m" + std::to_string(p)});
  return marks;
}

ScrollInfo H(int page = 1000, int pos = 0) { return {28, 0x17, 0, 10000, page, pos, 0}; }

// A pass over n points of a 400-px client with a 30-px label margin, as the view makes it.
struct Pass {
  PassGeometry g;
  PlotMapping map;
};
Pass PassFor(const ScrollInfo& h, std::int64_t n) {
  const PassGeometry g = PassGeometryFor(h, 10000, n, 400, 30);
  return {g, PlotMapping{g.window.first, g.xscale, 0.0, 1.0, 200}};
}

// The column the curves put point i on: the vertex of i in a polyline through every point.
int CurveColumn(const Pass& pass, std::int64_t i) {
  const std::vector<GraphPixel> v =
      EveryPointVertices([](std::int64_t) { return 0.0; }, pass.g.window.first, pass.g.window.end, pass.map);
  return v.at(static_cast<std::size_t>(i - pass.g.window.first)).x;
}

// The window 0 .. 999 over 370 px: marks on the curves' columns, labels reaching to the next
// column with a mark (two marks on one column stack), none beyond the window.
TEST(CommandMarkPlaces, FollowTheCurvesColumnsThroughScrollAndZoom) {
  const std::deque<CommandMark> marks = MarksAt({0, 10, 10, 500, 999, 1000, 1500, 2000});
  struct Case {
    const char* name;
    ScrollInfo h;
    std::vector<MarkPlace> expected;
  };
  const Case cases[] = {
      {"start", H(), {{0, 0, 0, 0}, {1, 3, 0, 178}, {2, 3, 1, 178}, {3, 185, 0, 180}, {4, 369, 0, 0}}},
      // One page on: points 1000 .. 1999, the same 0.37 px a point.
      {"scrolled", Scrolled(H(), ScrollRequest::PageDown, 0, 10), {{5, 0, 0, 181}, {6, 185, 0, 181}}},
      // Halved around point 500: points 250 .. 749 at 0.74 px a point.
      {"zoomed in", ZoomX(H(), Zoom::In), {{3, 185, 0, 181}}},
      // Doubled: points 0 .. 1999 at 0.185 px a point.
      {"zoomed out",
       ZoomX(H(), Zoom::Out),
       {{0, 0, 0, 0}, {1, 1, 0, 87}, {2, 1, 1, 87}, {3, 92, 0, 88}, {4, 184, 0, 0}, {5, 185, 0, 88}, {6, 277, 0, 89}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pass pass = PassFor(c.h, 5000);
    const std::vector<MarkPlace> places = PlaceMarks(marks, pass.g.window, pass.map, pass.g.plotWidth, 2);
    EXPECT_EQ(places, c.expected);
    for (const MarkPlace& p : places) EXPECT_EQ(p.x, CurveColumn(pass, marks[p.mark].point)) << p.mark;
  }
}

TEST(CommandMarkPlaces, OnlyPointsOfTheHistoryGetAMark) {
  const std::deque<CommandMark> marks =
      MarksAt({std::numeric_limits<std::int64_t>::min(), -1, 3, 4, std::numeric_limits<std::int64_t>::max()});
  // Point 4 is the next one to come: its mark waits for it.
  const Pass pass = PassFor(H(), 4);
  EXPECT_EQ(PlaceMarks(marks, pass.g.window, pass.map, pass.g.plotWidth, 2), (std::vector<MarkPlace>{{2, 1, 0, 365}}));
  const Pass empty = PassFor(H(), 0);
  EXPECT_TRUE(PlaceMarks(marks, empty.g.window, empty.map, empty.g.plotWidth, 2).empty());
  EXPECT_TRUE(PlaceMarks({}, pass.g.window, pass.map, pass.g.plotWidth, 2).empty());
}

TEST(CommandMarkPlaces, LabelsBeyondTheRowsGetNoRoom) {
  const std::deque<CommandMark> marks = MarksAt({7, 7, 7});
  const Pass pass = PassFor(H(), 100);
  EXPECT_EQ(PlaceMarks(marks, pass.g.window, pass.map, pass.g.plotWidth, 2),
            (std::vector<MarkPlace>{{0, 2, 0, 364}, {1, 2, 1, 364}, {2, 2, 2, 0}}));
}

TEST(CommandMarkPlaces, ArrivingPointsTellWhenANewMarkIsDue) {
  const std::deque<CommandMark> marks = MarksAt({0, 5, 5, 9});
  struct Case {
    std::int64_t from, end;
    bool due;
  };
  for (const Case c : {Case{0, 1, true}, Case{1, 5, false}, Case{5, 6, true}, Case{6, 9, false}, Case{9, 10, true},
                       Case{10, 20, false}, Case{3, 3, false}}) {
    EXPECT_EQ(MarkInPoints(marks, c.from, c.end), c.due) << c.from << ".." << c.end;
  }
  EXPECT_FALSE(MarkInPoints({}, 0, 100));
}

// 10 px a character, or 1 px a byte to show that a cut never splits a character.
int TenPerChar(std::string_view s) {
  int chars = 0;
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  return 10 * chars;
}
int OnePerByte(std::string_view s) { return static_cast<int>(s.size()); }

TEST(CommandMarkLabels, CutToTheRoomInWholeCharacters) {
  struct Case {
    const char* text;
    int room;
    int (*widthOf)(std::string_view);
    const char* expected;
  };
  const Case cases[] = {
      {"Пуск колонны", 120, TenPerChar, "Пуск колонны"},
      {"Пуск колонны", 119, TenPerChar, "Пуск колон…"},
      {"Пуск колонны", 50, TenPerChar, "Пуск…"},
      {"Пуск колонны", 10, TenPerChar, "…"},
      {"Пуск колонны", 9, TenPerChar, ""},
      {"Пуск колонны", 0, TenPerChar, ""},
      {"Пуск колонны", -40, TenPerChar, ""},
      {"", 100, TenPerChar, ""},
      {"Пуск", 6, OnePerByte, "П…"},
      {"Пуск", 4, OnePerByte, "…"},
      {"ab\xF0", 25, TenPerChar, "a…"},  // a character cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(FitLabel(c.text, c.room, c.widthOf), c.expected) << c.text << " in " << c.room;
}

}  // namespace
}  // namespace kolvat
