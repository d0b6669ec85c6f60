/*
 * Maps mouse coordinates to a point index and a Y value, picks the graph nearest the mouse, and
 * refits the selected graph's vertical state to the visible data. The functions take scroll states
 * that may hold any values and guard against empty ranges, sizes below 1 and values that are not
 * finite, using the same window arithmetic as the scroll functions.
 */
#include "core/graph/graph_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/text/format.h"
#include "core/text/numeric.h"

namespace kolvat {

std::int64_t ReadoutIndex(const ScrollInfo& h, int maxNumPnt, int x, int plotWidth) {
  const std::int64_t r = ScrollRange(h);
  if (r <= 0) return 0;
  const std::int64_t page = std::max(h.nPage, 0);
  const std::int64_t pos = std::max(h.nPos, 0);
  const std::int64_t offset = page * std::max(x, 0) / std::max(plotWidth, 1);
  // (offset + pos) * M div R in two parts, so that a hand-edited page far beyond the range
  // cannot overflow; the index is a 32-bit point number, held at its limit.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  const std::int64_t q = offset + pos, m = PointsOfRange(maxNumPnt);
  if (q / r > kLimit) return kLimit;
  // e.g. q 250, R 100, M 1000: 2 * 1000 + 50 * 1000 / 100 = 2500, the same as 250 * 1000 / 100
  // without forming the full product.
  return std::min(q / r * m + q % r * m / r, kLimit);
}

std::string ReadoutXText(std::int64_t index, int sampleDivisor) {
  // The one-based index times the sample divisor is the X shown; SaturatingProduct holds it at the
  // 64-bit limits.
  return Format("X=%d", SaturatingProduct(index + 1, sampleDivisor));
}

double ReadoutValue(const ScrollInfo& v, double yMin, double yMax, int y, int cy) {
  const std::int64_t r = ScrollRange(v);
  if (r <= 0) return yMin;
  // e.g. cy 200, y 50, page 20: the mouse is three quarters up, adding 15 units.
  const double height = cy >= 1 ? static_cast<double>(cy - y) / cy * v.nPage : 0.0;
  const double below = static_cast<double>(std::int64_t{v.nMax} - v.nPage - v.nPos);
  return yMin + (below + height) * (yMax - yMin) / static_cast<double>(r);
}

std::string ReadoutYText(double value) { return Format("Y=%8.4g", value); }

std::optional<int> PickGraph(const std::array<PickGraphInfo, kGraphCount>& graphs, std::int64_t n, const ScrollInfo& h,
                             int maxNumPnt, int x, int y, int cx, int cy) {
  if (n - 1 < 1) return std::nullopt;
  const std::int64_t r = ScrollRange(h);
  const double across = cx >= 1 ? static_cast<double>(x) / cx * h.nPage : 0.0;
  const double at =
      r > 0 ? static_cast<double>(PointsOfRange(maxNumPnt)) * (across + h.nPos) / static_cast<double>(r) : 0.0;
  // The index is truncated and clamped to the last point, so a click past the data compares the
  // graphs at their final value.
  const std::int64_t idx = std::clamp<std::int64_t>(TruncOr<std::int64_t>(at, 0), 0, n - 1);

  std::optional<int> best;
  std::int64_t bestDistance = 0;
  for (int g = 0; g < kGraphCount; ++g) {
    const PickGraphInfo& graph = graphs[static_cast<std::size_t>(g)];
    if (!graph.shown || !(graph.yMax > graph.yMin) || !graph.value) continue;
    const std::int64_t rv = ScrollRange(graph.v);
    const double visible = rv > 0 ? (graph.yMax - graph.yMin) * graph.v.nPage / static_cast<double>(rv) : 0.0;
    // The drawing's rule for an interval too small to divide by.
    const double yscale = cy < 1 ? 1.0 : visible > 0.001 ? cy / visible : 1.0 / cy;
    const double lo = VisibleInterval(graph.v, graph.yMin, graph.yMax).lo;
    // Pixel row as the drawing places it, counted down from cy.
    const int py = cy - PixelOf((graph.value(idx) - lo) * yscale);
    const std::int64_t distance = std::abs(std::int64_t{py} - y);
    if (!best || distance < bestDistance) {
      best = g;
      bestDistance = distance;
    }
  }
  return best;
}

std::optional<AutoScaleYResult> AutoScaleY(const ValueAt& value, std::int64_t n, const ScrollInfo& h, int maxNumPnt,
                                           const ScrollInfo& v, double yMin, double yMax, UserInterface& ui,
                                           const BlockExtremes* blocks) {
  if (n < 2) return std::nullopt;
  const std::int64_t r = ScrollRange(h);
  if (r <= 0) return std::nullopt;
  const double perUnit = static_cast<double>(PointsOfRange(maxNumPnt)) / static_cast<double>(r);
  // a and b are the window's first and end points, clamped to the history, with the truncation of
  // HorizontalWindow but in double.
  const std::int64_t a = std::clamp<std::int64_t>(TruncOr<std::int64_t>(perUnit * h.nPos, 0), 0, n);
  const std::int64_t b = std::clamp<std::int64_t>(
      TruncOr<std::int64_t>(perUnit * static_cast<double>(std::int64_t{h.nPos} + h.nPage), 0), 0, n);
  if (a >= b) return std::nullopt;

  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  const ValueExtremes e = blocks != nullptr ? blocks->Of(value, a, b) : ValueExtremes{};
  // The blocks count infinite values; only then are the points read one by one.
  const bool fromBlocks = blocks != nullptr && std::isfinite(e.low) && std::isfinite(e.high);
  if (fromBlocks) lo = e.low, hi = e.high;
  // With usable block extremes the loop starts at b and reads no point.
  for (std::int64_t i = fromBlocks ? b : a; i < b; ++i) {
    const double x = value(i);
    if (!std::isfinite(x)) continue;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (lo > hi) return std::nullopt;  // no finite value

  // A flat run gets a span of 0.01 so the tenth margins are not zero; e.g. values 4 .. 6 widen to
  // 3.8 .. 6.2.
  if (hi <= lo) hi = lo + 0.01;
  const double d = hi - lo;
  hi += 0.1 * d;
  lo -= 0.1 * d;
  const double span = hi - lo;

  AutoScaleYResult out{v, yMin, yMax};
  if (hi > yMax || lo < yMin) {
    if (ui.Question(kOutOfRangeQuestion, UserInterface::Buttons::YesNo) == UserInterface::Answer::Yes) {
      if (out.yMax < hi) out.yMax = hi;
      if (out.yMin > lo) out.yMin = lo;
    } else {
      // On No the fit is clipped to the limits, but span keeps the unclipped size, so the page
      // still covers the full spread.
      if (out.yMax < hi) hi = out.yMax;
      if (out.yMin > lo) lo = out.yMin;
    }
  }

  const double limits = out.yMax - out.yMin;
  const std::int64_t rv = ScrollRange(v);
  if (!(limits > 0.0) || !std::isfinite(limits) || rv <= 0) return out;
  const double units = static_cast<double>(rv);
  const std::int64_t base = TruncOr<std::int64_t>((lo - out.yMin) * units / limits, 0);
  std::int64_t page = TruncOr<std::int64_t>(span / limits * units, rv);
  std::int64_t pos = 0;
  if (page < 200) {
    // base is lo in vertical units above yMin; since position counts from the top, the position is
    // maximum - page - base. A page under 200 widens to 200 and the position drops by half the
    // growth to stay centred: maximum 1000, page 100 and base 300 give position 550.
    pos = std::int64_t{v.nMax} - page - (200 - page) / 2 - base;
    page = 200;
  } else {
    pos = std::int64_t{v.nMax} - page - base;
  }
  // Caps the position at maximum - page; fit then raises a negative one to 0.
  pos = std::min(pos, std::int64_t{v.nMax} - page);
  // The bar keeps its position inside the range; so does the state given back.
  const auto fit = [](std::int64_t x) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, 0, std::numeric_limits<std::int32_t>::max()));
  };
  out.v.nPage = fit(page);
  out.v.nPos = fit(pos);
  return out;
}

}  // namespace kolvat
