/*
 * Turns scroll-bar states into point windows, Y intervals and scales, and computes the states that
 * scroll requests, zooming, dragging and the automatic X step produce. Each function takes plain
 * values and returns a new state or a derived number, and the widget applies it. Range arithmetic
 * is widened to 64 bits and narrowed back only through Saturate32 or LimitPosition, so fields
 * spanning the whole 32-bit range cannot overflow.
 */
#include "core/graph/graph_scroll.h"

#include <algorithm>
#include <limits>

#include "core/text/numeric.h"

namespace kolvat {

namespace {

std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Position limited to maximum - page, then at least 0, as every request leaves it.
std::int32_t LimitPosition(std::int64_t pos, const ScrollInfo& s) {
  // A page larger than the maximum makes maximum - page negative, and the following max with 0
  // then wins; e.g. maximum 100 and page 150 give position 0 for any request.
  pos = std::min(pos, std::int64_t{s.nMax} - std::int64_t{s.nPage});
  return Saturate32(std::max<std::int64_t>(pos, 0));
}

}  // namespace

// Overflow is tested before multiplying, since ua > limit / ub means ua * ub would pass the limit.
// A negative product may reach magnitude 2^63, one more than the positive limit, so -2^62 * 2
// gives the lowest value exactly rather than being held.
std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if (a == 0 || b == 0) return 0;
  const bool negative = (a < 0) != (b < 0);
  // Magnitudes as unsigned, so that the lowest value has one too.
  const auto mag = [](std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  };
  const std::uint64_t ua = mag(a), ub = mag(b);
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(kMax) + 1 : static_cast<std::uint64_t>(kMax);
  if (ua > limit / ub) return negative ? kMin : kMax;
  const std::uint64_t p = ua * ub;
  return negative ? (p == limit ? kMin : -static_cast<std::int64_t>(p)) : static_cast<std::int64_t>(p);
}

PointWindow HorizontalWindow(const ScrollInfo& h, int maxNumPnt) {
  const std::int64_t r = ScrollRange(h);
  if (r <= 0) return {};
  const std::int64_t m = PointsOfRange(maxNumPnt);
  // Integer division truncates; e.g. M 1000, range 0..100, position 25 and page 10 give first 250
  // and count 100, so the window is 250 .. 349.
  const std::int64_t first = m * h.nPos / r;
  const std::int64_t count = h.nPage > 0 ? m * h.nPage / r : 0;
  return {first, first + count};
}

PointWindow ClampWindow(PointWindow w, std::int64_t n) {
  return {std::clamp<std::int64_t>(w.first, 0, std::max<std::int64_t>(n, 0)),
          std::clamp<std::int64_t>(w.end, 0, std::max<std::int64_t>(n, 0))};
}

YInterval VisibleInterval(const ScrollInfo& v, double yMin, double yMax) {
  const std::int64_t r = ScrollRange(v);
  if (r <= 0) return {yMin, yMax};
  const double span = yMax - yMin;
  // Position 0 is the top, so the part of the range under the page is maximum - page - position;
  // e.g. range 0..100, page 20, position 30 leave 50 below, and of 0 .. 10 the interval 5 .. 7
  // shows.
  const double below = static_cast<double>(std::int64_t{v.nMax} - v.nPage - v.nPos);
  const double lo = yMin + span * below / static_cast<double>(r);
  return {lo, lo + span * static_cast<double>(v.nPage) / static_cast<double>(r)};
}

int PlotWidthFor(int cx, int labelMargin) {
  const std::int64_t w = std::int64_t{cx} - labelMargin;
  return w > 20 ? static_cast<int>(w) : cx;
}

double XScale(int plotWidth, const ScrollInfo& h, int maxNumPnt) {
  const std::int64_t r = ScrollRange(h);
  if (r <= 0 || h.nPage <= 0) return 0.0;
  // Pixels for the page over the points the page stands for (M * page / R); e.g. width 500, R 100,
  // M 1000 and page 10 give 5 pixels per point.
  return static_cast<double>(plotWidth) * static_cast<double>(r) / static_cast<double>(PointsOfRange(maxNumPnt)) /
         static_cast<double>(h.nPage);
}

double YScale(int cy, YInterval y) {
  if (cy <= 0) return 1.0;
  const double span = y.hi - y.lo;
  return span > 0.001 ? cy / span : 1.0 / cy;
}

ScrollInfo Scrolled(ScrollInfo s, ScrollRequest request, int thumbPosition, int lineDiv) {
  const std::int64_t page = s.nPage;
  const std::int64_t line = page / (lineDiv < 1 ? 10 : lineDiv);
  std::int64_t pos = s.nPos;
  switch (request) {
    case ScrollRequest::LineUp: pos -= line; break;
    case ScrollRequest::LineDown: pos += line; break;
    case ScrollRequest::PageUp: pos -= page; break;
    case ScrollRequest::PageDown: pos += page; break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack: pos = thumbPosition; break;
    case ScrollRequest::Other: break;
  }
  s.nPos = LimitPosition(pos, s);
  return s;
}

namespace {

ScrollInfo ZoomedIn(ScrollInfo s) {
  // The centre stays where it was: position 40 and page 20 have centre 50 and become page 10 at
  // position 45.
  if (s.nPage < 10) return s;
  const std::int64_t c = std::int64_t{s.nPos} + s.nPage / 2;
  s.nPage /= 2;
  s.nPos = Saturate32(std::max<std::int64_t>(c - s.nPage / 2, 0));
  return s;
}

ScrollInfo ZoomedOut(ScrollInfo s) {
  const std::int64_t r = ScrollRange(s);
  const std::int64_t oldPage = std::max<std::int32_t>(s.nPage, 1);
  const std::int64_t c = std::int64_t{s.nPos} + oldPage / 2;
  std::int64_t page = 2 * oldPage;
  std::int64_t pos = 0;
  if (page > r) {
    page = std::max<std::int64_t>(r, 0);
  } else {
    pos = c - page / 2;
  }
  // Pulls a window that would pass the maximum back inside; e.g. range 0..100, position 80, page
  // 20: centre 90, page 40, position 70, excess 10, so position 60.
  const std::int64_t excess = pos + page - s.nMax;
  if (excess > 0) pos -= excess;
  s.nPage = Saturate32(page);
  s.nPos = Saturate32(std::max<std::int64_t>(pos, 0));
  return s;
}

}  // namespace

ScrollInfo ZoomX(const ScrollInfo& h, Zoom zoom) { return zoom == Zoom::In ? ZoomedIn(h) : ZoomedOut(h); }
ScrollInfo ZoomY(const ScrollInfo& v, Zoom zoom) { return zoom == Zoom::In ? ZoomedIn(v) : ZoomedOut(v); }

PassGeometry PassGeometryFor(const ScrollInfo& h, int maxNumPnt, std::int64_t n, int cx, int labelMargin) {
  PassGeometry g;
  g.window = ClampWindow(HorizontalWindow(h, maxNumPnt), n);
  g.plotWidth = PlotWidthFor(cx, labelMargin);
  g.xscale = XScale(g.plotWidth, h, maxNumPnt);
  return g;
}

std::int32_t DragPosition(const ScrollInfo& s, std::int32_t startPos, int delta, int extent) {
  if (extent < 1) return startPos;
  // Pixels become scroll units at page units per extent: page 100 over 500 pixels moves 10 units
  // for a drag of 50, and a positive delta lowers the position.
  const std::int64_t moved = std::int64_t{delta} * s.nPage / extent;
  return LimitPosition(std::int64_t{startPos} - moved, s);
}

std::optional<ScrollInfo> AutoScrollX(const ScrollInfo& h, int maxNumPnt, std::int64_t n, bool shift) {
  const std::int64_t r = ScrollRange(h);
  if (r <= 0 || n <= HorizontalWindow(h, maxNumPnt).end) return std::nullopt;
  const std::int64_t m = PointsOfRange(maxNumPnt);
  const double k = static_cast<double>(r) / static_cast<double>(m);  // scroll units per point
  ScrollInfo next = h;
  if (!shift) {
    // The page grows to n and a quarter more, capped at M, from position 0; e.g. R 1000, M 1000, n
    // 400 give page 500.
    const std::int64_t e = std::min(n + n / 4, m);
    next.nPage = TruncOr<std::int32_t>(static_cast<double>(e) * k, h.nPage);
    next.nPos = 0;
  } else {
    // The page keeps its size and its end moves a quarter page past the data; e.g. R and M 2000,
    // page 200, n 1000 give end 1050 and position 850.
    const std::int64_t quarter = TruncOr<std::int64_t>(static_cast<double>(h.nPage) / k * 0.25, 0);
    const std::int64_t e = std::min(n + quarter, m);
    const std::int64_t end = TruncOr<std::int64_t>(static_cast<double>(e) * k, r);
    next.nPos = Saturate32(std::max<std::int64_t>(end - h.nPage, 0));
  }
  if (next == h) return std::nullopt;
  return next;
}

int PenWidthFor(int penWidth) { return penWidth >= 1 && penWidth <= 5 ? penWidth : 1; }

}  // namespace kolvat
