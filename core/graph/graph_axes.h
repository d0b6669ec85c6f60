#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/doc/graph_settings.h"
#include "core/graph/graph_scroll.h"

// Where the grid lines and labels of the graph view go, and what the labels say. The widget
// draws a line through the whole plot at each position and the text beside it.
namespace kolvat {

// One grid line: its pixel position (x for the X grid, y from the top for the Y grid) and its
// label.
struct GridLine {
  int pos = 0;
  std::string text;
  bool operator==(const GridLine&) const = default;
};

// The X label step for a window of `points` points when the range stands for maxNumPnt points:
// starting at M div 2, through 5, 2, 1 times a power of ten, the first step that gives more
// than two intervals. The step never goes below 1, so a window of two points or fewer ends at 1.
std::int64_t XLabelStep(std::int64_t points, int maxNumPnt);

// The X grid of a full pass: lines at the multiples of the step from `first` up to the window's
// end (not limited to the history), at trunc((i - first) * xscale), labelled i * sampleDivisor
// with "%d". At most kMaxGridLines lines (a hand-edited page far beyond the range would give
// millions): the step grows by tens until they fit.
inline constexpr int kMaxGridLines = 1000;
std::vector<GridLine> XGrid(std::int64_t first, const ScrollInfo& h, int maxNumPnt, double xscale, int sampleDivisor);

// The Y label step for a visible span: from span / 2 (at least 0.001) through 5, 2, 1 times a
// power of ten until more than two steps fit. 0 when the span is not positive and finite or no
// positive step is found: then there is no Y grid.
double YLabelStep(double span);
// "%6.0f" for steps above 1, "%6.1f" above 0.1, else "%8.4g".
const char* YLabelFormat(double step);

// The Y grid of the selected graph in a full pass: lines at the multiples of the step inside
// the visible interval and one beyond, at cy - trunc((y - lo) * yscale). Empty when there is no
// step.
std::vector<GridLine> YGrid(YInterval visible, double yscale, int cy);

}  // namespace kolvat
