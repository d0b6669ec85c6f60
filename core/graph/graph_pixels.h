#pragma once

#include <algorithm>
#include <cmath>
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

// A canvas for a screen of `ratio` device pixels per pixel (2 on a doubled screen) is drawn in
// device pixels: a length of n pixels takes round(n * ratio) of them.
inline int DeviceLength(int pixels, double ratio) { return PixelOf(std::round(pixels * ratio)); }

// The mapping onto such a canvas: trunc(ratio * the pixel's exact place), so that with ratio 2 a
// point at pixel y lies on device row 2y or 2y + 1, where that pixel's two rows are.
inline PlotMapping OnDevice(const PlotMapping& map, double ratio) {
  return {map.first, map.xscale * ratio, map.lo, map.yscale * ratio, DeviceLength(map.cy, ratio)};
}

// A graph's pen in device pixels: the 1-pixel pen is a hairline of one device pixel, as crisp as
// the screen allows; a wider pen, chosen to stand out, keeps its width on the screen.
inline int DevicePenWidth(int penWidth, double ratio) {
  const int width = PenWidthFor(penWidth);
  return width == 1 ? 1 : std::max(1, DeviceLength(width, ratio));
}

}  // namespace kolvat
