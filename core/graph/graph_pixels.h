#pragma once

#include <algorithm>
#include <cstdint>

#include "core/doc/history_source.h"
#include "core/graph/graph_scroll.h"
#include "core/text/numeric.h"

// From points and values to pixels of the graph view.
namespace kolvat {

// Pixel coordinates are kept within this distance of the plot, so that a value far outside the
// visible interval still lies off the plot on its own side and the painter's integer
// arithmetic cannot overflow.
inline constexpr int kFarPixel = 1 << 20;

// trunc(v), limited to -kFarPixel .. kFarPixel; a value that is not a number gives fallback.
inline int PixelOf(double v, int fallback = 0) {
  return TruncOr<int>(std::clamp(v, -double{kFarPixel}, double{kFarPixel}), fallback);
}

struct GraphPixel {
  int x = 0;
  int y = 0;
  bool operator==(const GraphPixel&) const = default;
};

// How one graph maps a point onto the plot: px = trunc((i - first) * xscale),
// py = trunc(cy - (v - lo) * yscale). A value that is not a number is drawn at the bottom edge.
struct PlotMapping {
  std::int64_t first = 0;
  double xscale = 0.0;
  double lo = 0.0;
  double yscale = 1.0;
  int cy = 0;

  int X(std::int64_t i) const { return PixelOf(static_cast<double>(i - first) * xscale); }
  int Y(double v) const { return PixelOf(cy - (v - lo) * yscale, cy); }
};

}  // namespace kolvat
