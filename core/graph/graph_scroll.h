#pragma once

#include <cstdint>
#include <optional>

#include "core/doc/graph_settings.h"

// The graph view's scroll arithmetic, without a widget: which points the horizontal state shows,
// which Y interval a vertical state shows, what scroll requests, zooming, dragging and the
// automatic X scaling do to a state. Every function takes plain values and returns the new
// state; the widget sets its bars from the result and stores it where the document keeps it.
// States may come from a hand-edited settings file, so any field may be anything: nothing here
// divides by zero, overflows or converts a value that is not finite.
namespace kolvat {

// a * b, held at the 64-bit limits instead of overflowing (label numbers from hand-edited states).
std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b);

// The horizontal range stands for this many points; a stored count below 1 counts as 1.
inline std::int64_t PointsOfRange(int maxNumPnt) { return maxNumPnt < 1 ? 1 : maxNumPnt; }

// maximum - minimum, in 64 bits (a hand-edited state may span more than 31 bits).
inline std::int64_t ScrollRange(const ScrollInfo& s) { return std::int64_t{s.nMax} - std::int64_t{s.nMin}; }

// Points first .. end - 1 of the horizontal window, not limited to the history.
struct PointWindow {
  std::int64_t first = 0;
  std::int64_t end = 0;
  bool operator==(const PointWindow&) const = default;
};

// first = M * position div R, end = first + M * page div R. An empty range or a negative page
// gives an empty window at 0.
PointWindow HorizontalWindow(const ScrollInfo& h, int maxNumPnt);
// The window limited to 0 .. n, as the drawing pass uses it.
PointWindow ClampWindow(PointWindow w, std::int64_t n);

// The Y interval a vertical state shows of yMin .. yMax, position 0 at the top. An empty range
// shows the whole interval.
struct YInterval {
  double lo = 0.0;
  double hi = 0.0;
};
YInterval VisibleInterval(const ScrollInfo& v, double yMin, double yMax);

// Width over which the window's points are spread: the client width less the label margin,
// unless that leaves 20 pixels or fewer.
int PlotWidthFor(int cx, int labelMargin);
// Pixels per point: plotWidth * R / M / page; 0 when the page or the range is empty.
double XScale(int plotWidth, const ScrollInfo& h, int maxNumPnt);
// Pixels per Y unit: cy / (hi - lo), or 1 / cy for an interval of 0.001 or less (and 1 when cy
// is not positive, which draws nothing anyway).
double YScale(int cy, YInterval y);

// The requests of a scroll bar.
enum class ScrollRequest { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };

// A line is page div lineDiv; a divisor below 1 (from a hand-edited file) is taken as the
// default 10. The result is limited to 0 .. maximum - page.
ScrollInfo Scrolled(ScrollInfo s, ScrollRequest request, int thumbPosition, int lineDiv);

// ZoomX works on the horizontal state, ZoomY on the selected graph's vertical state, alike. In
// halves the page around its centre (nothing below a page of 10); out doubles it, at most the
// whole range, kept inside the range. A page below 1 zooms out as a page of 1, so a state stored
// with page 0 can still be zoomed back into view.
enum class Zoom { In, Out };
ScrollInfo ZoomX(const ScrollInfo& h, Zoom zoom);
ScrollInfo ZoomY(const ScrollInfo& v, Zoom zoom);

// Position after a drag of delta pixels over a client extent of `extent` pixels from the
// position startPos: startPos - delta * page div extent, limited to 0 .. maximum - page. An
// extent below 1 leaves startPos.
std::int32_t DragPosition(const ScrollInfo& s, std::int32_t startPos, int delta, int extent);

// The automatic X step of the drawing pass, for n points in the history: when n passes the
// window's end, the new horizontal state (shift: the window moves on with its page; otherwise
// the window grows to the data and a quarter more). Nothing when the window already holds the
// data, or when the new state is the current one: with more points than M the range cannot hold
// them, and asking for a new pass again would repeat it for ever.
std::optional<ScrollInfo> AutoScrollX(const ScrollInfo& h, int maxNumPnt, std::int64_t n, bool shift);

// What a drawing pass over n points spreads where: the window limited to the history, the plot
// width for a client width cx beside labels labelMargin wide, and the pixels per point.
struct PassGeometry {
  PointWindow window;
  int plotWidth = 0;
  double xscale = 0.0;
};
PassGeometry PassGeometryFor(const ScrollInfo& h, int maxNumPnt, std::int64_t n, int cx, int labelMargin);

// Pen width for drawing: the dialog offers 1 .. 5; anything else (0 for an empty choice, or a
// hand-edited value) draws with 1.
int PenWidthFor(int penWidth);

}  // namespace kolvat
