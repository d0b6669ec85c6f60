#include "core/graph/graph_axes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/graph/graph_pixels.h"
#include "core/text/format.h"
#include "core/text/numeric.h"

namespace kolvat {

namespace {

const double kLog2 = std::log10(2.0);
const double kLog5 = std::log10(5.0);

}  // namespace

std::int64_t XLabelStep(std::int64_t points, int maxNumPnt) {
  std::int64_t step = std::max<std::int64_t>(PointsOfRange(maxNumPnt) / 2, 1);
  // Step 1 is the last: below it the search would divide by zero.
  while (points / step <= 2 && step > 1) {
    const double lg = std::log10(static_cast<double>(step));
    std::int64_t ip = TruncOr<std::int64_t>(lg, 0);
    double f = lg - static_cast<double>(ip);
    if (f >= kLog5 - 0.01) {
      f = kLog2;
    } else if (f >= kLog2 - 0.01) {
      f = 0.0;
    } else {
      f = kLog5;
      ip -= 1;
    }
    const std::int64_t next = TruncOr<std::int64_t>(std::pow(10.0, static_cast<double>(ip) + f) + 0.5, 1);
    step = std::clamp<std::int64_t>(next, 1, step - 1);
  }
  return step;
}

std::vector<GridLine> XGrid(std::int64_t first, const ScrollInfo& h, int maxNumPnt, double xscale, int sampleDivisor) {
  std::vector<GridLine> lines;
  const std::int64_t points = HorizontalWindow(h, maxNumPnt).end - HorizontalWindow(h, maxNumPnt).first;
  if (points <= 0) return lines;
  const std::int64_t e2 = first + points;
  std::int64_t step = XLabelStep(points, maxNumPnt);
  while (points / step > kMaxGridLines) step *= 10;
  const std::int64_t rem = first % step;
  std::int64_t i = rem == 0 ? first : first - rem + (first > 0 ? step : 0);
  for (; i < e2; i += step) {
    const int px = PixelOf(static_cast<double>(i - first) * xscale);
    lines.push_back({px, Format("%d", SaturatingProduct(i, sampleDivisor))});
  }
  return lines;
}

double YLabelStep(double span) {
  if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
  double step = std::max(span / 2.0, 0.001);
  double prev = 2.0 * step;
  // A span far below the smallest normal double would lower the step to 0; the bound ends the
  // search long before (each turn at least halves the step within three turns).
  for (int turn = 0; TruncOr<std::int64_t>(span / step, 0) <= 2; ++turn) {
    if (turn > 3000 || !(step > 0.0) || !std::isfinite(step)) return 0.0;
    const double lg = std::log10(step);
    double ip = std::trunc(lg);
    double f = lg - ip;
    if (f < 0.0) {
      ip -= 1.0;
      f += 1.0;
    }
    // 10^(ip + f) as 1, 2 or 5 times a power of ten, rounded once: pow's own rounding would
    // make a step of 0.2 slightly more, and 1 / step fall short of 5.
    const double mantissa = f >= kLog5 ? 5.0 : f >= kLog2 ? 2.0 : 1.0;
    step = ip >= 0.0 ? mantissa * std::pow(10.0, ip) : mantissa / std::pow(10.0, -ip);
    // A power of ten maps onto itself; stepping off it by 0.0001 would reach 0 or below for
    // steps of 0.0001 and less, so small steps step off by a part in ten thousand instead.
    if (step == prev) step = step > 0.0002 ? step - 0.0001 : step * (1.0 - 1e-4);
    prev = step;
  }
  return step;
}

const char* YLabelFormat(double step) {
  if (step > 1.0) return "%6.0f";
  if (step > 0.1) return "%6.1f";
  return "%8.4g";
}

std::vector<GridLine> YGrid(YInterval visible, double yscale, int cy) {
  std::vector<GridLine> lines;
  const double step = YLabelStep(visible.hi - visible.lo);
  if (step <= 0.0) return lines;
  const double q = visible.lo / step;
  std::int64_t k0 = TruncOr<std::int64_t>(q, 0);
  if (q < 0.0) k0 -= 1;
  const std::int64_t k1 = TruncOr<std::int64_t>(visible.hi / step, 0) + 1;
  if (!std::isfinite(q) || !std::isfinite(visible.hi / step) || k1 <= k0) return lines;
  const char* format = YLabelFormat(step);
  const double end = static_cast<double>(k1) * step;
  // Far from zero a small step may not move y at all; the count of multiples bounds the loop.
  double y = static_cast<double>(k0) * step;
  for (std::int64_t n = 0; y < end && n <= k1 - k0; ++n, y += step) {
    const int h = PixelOf((y - visible.lo) * yscale);
    lines.push_back({cy - h, Format(format, y)});
  }
  return lines;
}

}  // namespace kolvat
