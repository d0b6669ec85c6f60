#pragma once

#include <cstdint>
#include <vector>

#include "core/graph/graph_pixels.h"

// The graph view's own line rasteriser. A full pass lays down thousands of short segments, and a
// painter's pen outlines and fills each one; writing the pixels straight is many times faster
// (bench_graph_view, "painter" beside the pass in bench/report.sh).
namespace kolvat {

// 32-bit pixels, row after row, `stride` pixels from one row's start to the next (stride >= width).
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  std::int64_t stride = 0;
  int width = 0;
  int height = 0;
};

// A 1-pixel segment from (x0, y0) towards (x1, y1): along its longer axis one pixel at each
// step from the start up to the end, the end left out (consecutive segments paint their common
// point once, as a GDI line leaves it); across, the pixel nearest the straight line between the
// two pixels' centres, a half rounded towards the larger coordinate, so a segment covers the same
// pixels drawn either way. Pixels off the buffer are skipped, and only the steps over the buffer
// are walked, so a far end costs no more than the buffer's size.
void PutSegment(const PixelBuffer& image, int x0, int y0, int x1, int y1, std::uint32_t colour);

inline constexpr int kMaxLineWidth = 64;

// The polyline through verts in a pen `width` pixels wide (1 .. kMaxLineWidth; outside, the
// nearer end): the 1-pixel segments moved over every pixel of a nib. The nib of an odd width w
// is centred on the pixel, of an even one on the corner above and left of it, and holds the
// pixels of the w x w square whose centres lie within w / 2 of its centre (all of them for
// w <= 2): a round pen, crisp, as high as its width on a flat line.
void DrawPolyline(const PixelBuffer& image, const std::vector<GraphPixel>& verts, std::uint32_t colour, int width);

}  // namespace kolvat
