#include "core/graph/line_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kolvat {
namespace {

constexpr std::uint32_t kInk = 0xFF000000u, kPaper = 0xFFFFFFFFu, kPadding = 0x12345678u;

// An image with a few pixels of padding at the end of every row, which no drawing may touch.
struct Canvas {
  static constexpr int kPad = 3;
  int width, height;
  std::vector<std::uint32_t> pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>((w + kPad) * h), kPaper) {
    for (int y = 0; y < h; ++y)
      for (int x = w; x < w + kPad; ++x) pixels[Index(x, y)] = kPadding;
  }
  std::size_t Index(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>(y * (width + kPad) + x); }
  PixelBuffer Buffer() { return {pixels.data(), width + kPad, width, height}; }
  void Put(std::int64_t x, std::int64_t y) {
    if (x >= 0 && x < width && y >= 0 && y < height) pixels[Index(x, y)] = kInk;
  }
  bool operator==(const Canvas&) const = default;
  std::string Picture() const {
    std::string out;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width + kPad; ++x) {
        const std::uint32_t p = pixels[Index(x, y)];
        out += p == kInk ? '#' : p == kPaper ? '.' : p == kPadding ? '|' : '?';
      }
      out += '\n';
    }
    return out;
  }
};

// The textbook line (DDA), plainly: n = the longer of |dx| and |dy| steps; step t = 0 .. n - 1
// puts the pixel nearest (x0 + dx t / n, y0 + dy t / n), a half rounded up. The end pixel is the
// next segment's first, so it is left out.
void ReferenceSegment(Canvas& c, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
  for (std::int64_t t = 0; t < n; ++t) {
    const double x =
        static_cast<double>(x0) + static_cast<double>(dx) * static_cast<double>(t) / static_cast<double>(n);
    const double y =
        static_cast<double>(y0) + static_cast<double>(dy) * static_cast<double>(t) / static_cast<double>(n);
    c.Put(static_cast<std::int64_t>(std::floor(x + 0.5)), static_cast<std::int64_t>(std::floor(y + 0.5)));
  }
}

// The octant of a segment's direction, 0 .. 7 counter-clockwise from +x (y grows downwards).
int Octant(int dx, int dy) {
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  if (dx >= 0 && dy >= 0) return xMajor ? 0 : 1;
  if (dx < 0 && dy >= 0) return xMajor ? 3 : 2;
  if (dx < 0) return xMajor ? 4 : 5;
  return xMajor ? 7 : 6;
}

// Thousands of random segments in every octant, on the image and reaching far past its edges:
// each paints exactly the textbook line's pixels, and nothing of the rows' padding.
TEST(LineRaster, SegmentsPaintTheTextbookLine) {
  constexpr int kW = 61, kH = 47;
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> insideX(0, kW - 1), insideY(0, kH - 1), around(-150, 210), far(-5000, 5000);
  std::array<std::array<int, 8>, 3> octants{};  // per kind: on the image, clipped, far
  for (int k = 0; k < 6000; ++k) {
    const int kind = k % 3;
    const auto coordinate = [&](bool isX) {
      if (kind == 0) return isX ? insideX(rng) : insideY(rng);
      return kind == 1 ? around(rng) : far(rng);
    };
    const int x0 = coordinate(true), y0 = coordinate(false), x1 = coordinate(true), y1 = coordinate(false);
    if (x0 == x1 && y0 == y1) continue;
    Canvas drawn(kW, kH), expected(kW, kH);
    PutSegment(drawn.Buffer(), x0, y0, x1, y1, kInk);
    ReferenceSegment(expected, x0, y0, x1, y1);
    ++octants[static_cast<std::size_t>(kind)][static_cast<std::size_t>(Octant(x1 - x0, y1 - y0))];
    ASSERT_EQ(drawn, expected) << "segment " << k << ": (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1
                               << ")\ndrawn:\n"
                               << drawn.Picture() << "expected:\n"
                               << expected.Picture();
  }
  for (const auto& kind : octants)
    for (int count : kind) EXPECT_GT(count, 100);
}

// Halves go to the larger coordinate whichever way the segment runs, so a segment drawn back
// covers the same pixels but for its two ends; and short segments pinned by hand.
TEST(LineRaster, HalvesRoundTheSameWayBothWays) {
  const auto picture = [](int x0, int y0, int x1, int y1) {
    Canvas c(6, 3);
    PutSegment(c.Buffer(), x0, y0, x1, y1, kInk);
    return c.Picture();
  };
  // Steps 1, 2, 3 lie 0.25, 0.5 and 0.75 down: rows 0, 1, 1, either way.
  EXPECT_EQ(picture(0, 0, 4, 1), "##....|||\n..##..|||\n......|||\n");
  EXPECT_EQ(picture(4, 1, 0, 0), ".#....|||\n..###.|||\n......|||\n");
  EXPECT_EQ(picture(0, 2, 2, 1), "......|||\n......|||\n##....|||\n");  // 1.5 goes down to row 2
  EXPECT_EQ(picture(2, 1, 0, 2), "......|||\n..#...|||\n.#....|||\n");
  EXPECT_EQ(picture(5, 0, 3, 2), ".....#|||\n....#.|||\n......|||\n");
}

// Pinned by hand: a segment reaching far beyond the canvas paints only its visible part, its
// end pixel left out; ends at the limits of int neither overflow nor lose the slope.
TEST(LineRaster, SegmentsAreClippedToTheImage) {
  Canvas c(10, 5);
  PutSegment(c.Buffer(), -1000000, 2, 1000000, 2, kInk);
  PutSegment(c.Buffer(), 3, -5, 3, 4, kInk);
  PutSegment(c.Buffer(), 8, 4, 8, -3, kInk);  // upwards, beyond the top
  PutSegment(c.Buffer(), 6, 1, 6, 3, kInk);
  PutSegment(c.Buffer(), 0, 4, 0, 3, kInk);    // its first pixel only
  PutSegment(c.Buffer(), 10, 0, 10, 4, kInk);  // right of the canvas
  EXPECT_EQ(c.Picture(),
            "...#....#.|||\n"
            "...#..#.#.|||\n"
            "##########|||\n"
            "...#....#.|||\n"
            "#.......#.|||\n");

  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  Canvas diagonal(6, 4), expected(6, 4);
  PutSegment(diagonal.Buffer(), kMin, kMin, kMax, kMax, kInk);
  PutSegment(diagonal.Buffer(), kMax, kMin, kMin, kMax, kInk);  // through (-1, 0) and (0, -1): off the image
  for (int i = 0; i < 4; ++i) expected.Put(i, i);
  EXPECT_EQ(diagonal, expected) << diagonal.Picture();
  Canvas untouched(6, 4);
  PixelBuffer none = untouched.Buffer();
  none.width = 0;
  PutSegment(none, 0, 0, 5, 3, kInk);
  DrawPolyline(none, {{0, 0}, {5, 3}}, kInk, 3);
  EXPECT_EQ(untouched, Canvas(6, 4));
}

// The nib of a pen w pixels wide, as offsets from the vertex's pixel: the w x w square from
// -(w / 2) to (w - 1) / 2 each way, and for w > 2 only its pixels whose centres lie within w / 2
// of the square's centre (the pixel's own for odd w, its top left corner for even w).
std::vector<std::array<int, 2>> Nib(int w) {
  std::vector<std::array<int, 2>> nib;
  const double centre = w % 2 ? 0.0 : -0.5;
  for (int dy = -(w / 2); dy <= (w - 1) / 2; ++dy)
    for (int dx = -(w / 2); dx <= (w - 1) / 2; ++dx)
      if (w <= 2 || std::hypot(dx - centre, dy - centre) <= w / 2.0) nib.push_back({dx, dy});
  return nib;
}

// A polyline in a pen w wide is the textbook line of each segment moved over every pixel of the
// nib: for random polylines that crowd several vertices onto a column (as a long history's do),
// repeat vertices, run off the image and come back.
TEST(LineRaster, PolylinesAreTheirSegmentsUnderTheNib) {
  constexpr int kW = 40, kH = 30;
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> step(-1, 3), row(-8, 38), far(0, 19), length(2, 16);
  constexpr int kFar = 300;  // far off the image, and few enough steps for the reference to walk
  const std::vector<std::array<int, 2>> round5 = Nib(5);
  ASSERT_EQ(round5.size(), 21u);  // a 5 x 5 square without its corners
  for (int width : {1, 2, 3, 4, 5, 6, 10}) {
    const std::vector<std::array<int, 2>> nib = Nib(width);
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<GraphPixel> verts;
      int x = -3;
      for (int k = length(rng); k > 0; --k) {
        x += std::max(step(rng), 0);
        const int f = far(rng);
        verts.push_back({x, f == 0 ? -kFar : f == 1 ? kFar : f == 2 && !verts.empty() ? verts.back().y : row(rng)});
      }
      if (trial % 3 == 0) std::reverse(verts.begin(), verts.end());
      Canvas drawn(kW, kH), expected(kW, kH);
      DrawPolyline(drawn.Buffer(), verts, kInk, width);
      for (const auto& [dx, dy] : nib)
        for (std::size_t k = 1; k < verts.size(); ++k)
          ReferenceSegment(expected, verts[k - 1].x + dx, verts[k - 1].y + dy, verts[k].x + dx, verts[k].y + dy);
      std::string list;
      for (const GraphPixel& p : verts) list += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
      ASSERT_EQ(drawn, expected) << "width " << width << ", trial " << trial << ": " << list << "\ndrawn:\n"
                                 << drawn.Picture() << "expected:\n"
                                 << expected.Picture();
    }
  }
}

// A flat line in each width is a band exactly as high; widths out of range draw as the nearer end.
TEST(LineRaster, FlatLinesAreBandsAsHighAsTheirWidth) {
  for (int width : {-3, 0, 1, 2, 3, 4, 5, 10, 64, 1000}) {
    Canvas c(3, 140);
    DrawPolyline(c.Buffer(), {{-5, 70}, {10, 70}}, kInk, width);
    const int w = std::clamp(width, 1, kMaxLineWidth);
    std::string column, expected;
    for (int y = 0; y < c.height; ++y) {
      column += c.pixels[c.Index(1, y)] == kInk ? '#' : '.';
      expected += y >= 70 - w / 2 && y <= 70 + (w - 1) / 2 ? '#' : '.';
    }
    EXPECT_EQ(column, expected) << width;
  }
}

}  // namespace
}  // namespace kolvat
