#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/doc/command_marks.h"
#include "core/graph/graph_pixels.h"

// Where the graph view draws the command marks: a vertical line on the pixel column of the mark's
// point, by the same mapping as the curves, and a label at the top cut to the room it has.
namespace kolvat {

struct MarkPlace {
  std::size_t mark = 0;  // index into the marks given
  int x = 0;             // the line's pixel column
  int row = 0;           // label row from the top: marks on one column stack their labels
  int labelRoom = 0;     // pixels the label may take, from x + kMarkLabelGap; 0 for none
  bool operator==(const MarkPlace&) const = default;
};

inline constexpr int kMarkLabelGap = 2;  // between a line and its label, and before the next line

// The marks whose points lie in window.first .. window.end - 1, in order. A label reaches to the
// next column that has a mark, or to the plot's right edge; labels beyond `rows` on one column
// get no room. Marks are in the order the document keeps them (points never decrease).
std::vector<MarkPlace> PlaceMarks(const std::deque<CommandMark>& marks, PointWindow window, const PlotMapping& map,
                                  int plotWidth, int rows);

// Whether a mark stands at one of the points from .. end - 1: points that have just arrived.
bool MarkInPoints(const std::deque<CommandMark>& marks, std::int64_t from, std::int64_t end);

// The longest start of text, in whole UTF-8 characters, that fits in `room` pixels; a cut text
// ends in "…" and fits with it. "" when not even that fits.
std::string FitLabel(std::string_view text, int room, const std::function<int(std::string_view)>& widthOf);

}  // namespace kolvat
