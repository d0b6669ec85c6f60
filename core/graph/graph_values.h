#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/doc/graph_settings.h"
#include "core/doc/live_history.h"
#include "core/graph/graph_extremes.h"
#include "core/graph/graph_pixels.h"
#include "core/graph/graph_scroll.h"
#include "core/platform/user_interface.h"

// What the graph view reads from the history: the values a graph draws, the mouse readout,
// the right-button pick and the automatic Y scaling of the selected graph.
namespace kolvat {

// --- Mouse readout, for a mouse at (x, y) in a client area of cx x cy.
// The point under the mouse: ((page * x) div plotWidth + position) * M div R; a negative
// coordinate, page or position counts as 0 (the mouse may leave the view during a drag), a plot
// width below 1 as 1, an empty range gives 0; held at 2^31 - 1.
std::int64_t ReadoutIndex(const ScrollInfo& h, int maxNumPnt, int x, int plotWidth);
// "X=%d" of (index + 1) * sampleDivisor.
std::string ReadoutXText(std::int64_t index, int sampleDivisor);
// The selected graph's value at height y: yMin + ((maximum - page - position) + (cy - y) / cy
// * page) * (yMax - yMin) / R, in double. With cy below 1 the height adds nothing; an empty
// range gives yMin.
double ReadoutValue(const ScrollInfo& v, double yMin, double yMax, int y, int cy);
// "Y=%8.4g".
std::string ReadoutYText(double value);

// --- Right-button pick.
// One graph as the pick sees it.
struct PickGraphInfo {
  bool shown = false;
  double yMin = 0.0;
  double yMax = 0.0;
  ScrollInfo v;  // the live vertical state for the selected graph, the stored one otherwise
  ValueAt value;
};
// The shown graph whose curve passes nearest to (x, y) at the point under the mouse (the lower
// number on equal distances), or nothing: fewer than two points, or no candidate. Graphs with
// yMax <= yMin are no candidates. A vertical page of 0 gives the drawing's scale 1 / cy
// instead of dividing by it.
std::optional<int> PickGraph(const std::array<PickGraphInfo, kGraphCount>& graphs, std::int64_t n, const ScrollInfo& h,
                             int maxNumPnt, int x, int y, int cx, int cy);

// --- Automatic Y scaling of the selected graph.
inline constexpr const char* kOutOfRangeQuestion =
    "Значения параметра выходят за установленный диапазон.\nИзменить границы диапазона?";

struct AutoScaleYResult {
  ScrollInfo v;  // the new live vertical state
  double yMin = 0.0;
  double yMax = 0.0;
};
// Fits the live vertical state v to the values of the points in the horizontal window, with a
// tenth of their spread above and below, a page of at least 200 units, centred. Values outside
// yMin .. yMax ask kOutOfRangeQuestion (Yes/No) through ui: Yes widens the limits, No clips the
// fit to them. Nothing (no change, no question) with fewer than two points, an empty window or
// no finite value in it. Limits that leave no interval (yMax <= yMin even after the answer)
// keep v as it was. Values that are not finite are skipped. With the graph's block extremes
// (updated to the history) the window costs its blocks rather than its points.
std::optional<AutoScaleYResult> AutoScaleY(const ValueAt& value, std::int64_t n, const ScrollInfo& h, int maxNumPnt,
                                           const ScrollInfo& v, double yMin, double yMax, UserInterface& ui,
                                           const BlockExtremes* blocks = nullptr);

}  // namespace kolvat
