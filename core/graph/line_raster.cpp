#include "core/graph/line_raster.h"

#include <algorithm>
#include <limits>

namespace kolvat {

namespace {

// The rows a vertical segment from row y0 towards row y1 covers: all but its end (y0 != y1).
struct RowSpan {
  std::int64_t top;
  std::int64_t bottom;
};
RowSpan SegmentRows(std::int64_t y0, std::int64_t y1) { return y1 > y0 ? RowSpan{y0, y1 - 1} : RowSpan{y1 + 1, y0}; }

// Rows top .. bottom of pixel column x, as far as they lie on the image.
void FillRows(const PixelBuffer& image, std::int64_t x, std::int64_t top, std::int64_t bottom, std::uint32_t colour) {
  if (x < 0 || x >= image.width) return;
  top = std::max<std::int64_t>(top, 0);
  bottom = std::min<std::int64_t>(bottom, image.height - 1);
  for (std::int64_t y = top; y <= bottom; ++y) image.pixels[y * image.stride + x] = colour;
}

// Coordinates are 64-bit here: a nib's offset moved onto an int coordinate cannot overflow.
void Segment(const PixelBuffer& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
             std::uint32_t colour) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) return;
  if (dx == 0) {
    // Vertical: the same pixels as the steps below give, without their arithmetic.
    const RowSpan rows = SegmentRows(y0, y1);
    FillRows(image, x0, rows.top, rows.bottom, colour);
    return;
  }
  const bool xMajor = adx >= ady;
  // Along the major axis: steps t = 0 .. len - 1; the minor coordinate is rounded from
  // t * minor / len, half up, carried incrementally from the first visible step.
  const std::int64_t len = xMajor ? adx : ady;
  const std::int64_t minor = xMajor ? dy : dx;
  const std::int64_t majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
  const std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t majorLimit = xMajor ? image.width : image.height;
  const std::int64_t minorLimit = xMajor ? image.height : image.width;
  std::int64_t tLo = 0, tHi = len - 1;
  if (majorSign > 0) {
    tLo = std::max(tLo, -majorStart);
    tHi = std::min(tHi, majorLimit - 1 - majorStart);
  } else {
    tLo = std::max(tLo, majorStart - (majorLimit - 1));
    tHi = std::min(tHi, majorStart);
  }
  if (tLo > tHi) return;
  std::uint32_t* pixels = image.pixels;
  const std::int64_t stride = image.stride;
  // minor offset at t: floor((2 t minor + len) / (2 len)), kept as quotient q and remainder rem.
  // A segment that starts on the image needs no division; one clipped at its start divides in
  // 64 bits unless its ends lie so far apart that the first product needs more.
  const std::int64_t den = 2 * len;
  std::int64_t q = 0, rem = len;
  if (tLo > 0) {
    constexpr std::int64_t kFits = std::int64_t{1} << 30;
    const std::int64_t absMinor = minor < 0 ? -minor : minor;
    if (tLo < kFits && absMinor < kFits) {
      const std::int64_t num = 2 * tLo * minor + len;
      q = num / den, rem = num % den;
    } else {
      const __int128 num = static_cast<__int128>(2 * tLo) * minor + len;
      q = static_cast<std::int64_t>(num / den), rem = static_cast<std::int64_t>(num % den);
    }
    if (rem < 0) rem += den, q -= 1;
  }
  for (std::int64_t t = tLo; t <= tHi; ++t) {
    const std::int64_t m = minorStart + q;
    if (m >= 0 && m < minorLimit) {
      const std::int64_t major = majorStart + majorSign * t;
      const std::int64_t x = xMajor ? major : m, y = xMajor ? m : major;
      pixels[y * stride + x] = colour;
    }
    rem += 2 * minor;
    while (rem >= den) rem -= den, ++q;
    while (rem < 0) rem += den, --q;
  }
}

}  // namespace

void PutSegment(const PixelBuffer& image, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  Segment(image, x0, y0, x1, y1, colour);
}

// Consecutive vertices on one pixel column, as most of a long history's are (a column's first,
// lowest, highest and last), are laid down as the one run of rows their segments cover, each
// pixel once, and a nib's column of pixels as one taller run.
void DrawPolyline(const PixelBuffer& image, const std::vector<GraphPixel>& verts, std::uint32_t colour, int width) {
  width = std::clamp(width, 1, kMaxLineWidth);
  struct NibColumn {
    int dx, dyLo, dyHi;
  };
  std::vector<NibColumn> nib;
  const double r = width / 2.0;
  const int lo = -(width / 2), hi = (width - 1) / 2;
  for (int dx = lo; dx <= hi; ++dx) {
    NibColumn column{dx, hi + 1, lo - 1};
    for (int dy = lo; dy <= hi; ++dy) {
      const double ox = dx + (width % 2 ? 0.0 : 0.5), oy = dy + (width % 2 ? 0.0 : 0.5);
      if (width > 2 && ox * ox + oy * oy > r * r) continue;
      column.dyLo = std::min(column.dyLo, dy), column.dyHi = std::max(column.dyHi, dy);
    }
    if (column.dyLo <= column.dyHi) nib.push_back(column);  // a disc's column is one run of rows
  }
  std::size_t i = 0;
  while (i + 1 < verts.size()) {
    const int x = verts[i].x;
    std::size_t j = i;
    while (j + 1 < verts.size() && verts[j + 1].x == x) ++j;
    if (j > i) {
      // Each segment of the run covers its rows but its end, which the next one starts on, so
      // together they cover one run of rows.
      std::int64_t top = std::numeric_limits<std::int64_t>::max(), bottom = std::numeric_limits<std::int64_t>::min();
      for (std::size_t k = i; k < j; ++k) {
        if (verts[k].y == verts[k + 1].y) continue;
        const RowSpan rows = SegmentRows(verts[k].y, verts[k + 1].y);
        top = std::min(top, rows.top);
        bottom = std::max(bottom, rows.bottom);
      }
      if (top <= bottom)
        for (const NibColumn& c : nib) FillRows(image, std::int64_t{x} + c.dx, top + c.dyLo, bottom + c.dyHi, colour);
      i = j;
      continue;
    }
    for (const NibColumn& c : nib)
      for (int dy = c.dyLo; dy <= c.dyHi; ++dy)
        Segment(image, std::int64_t{verts[i].x} + c.dx, std::int64_t{verts[i].y} + dy,
                std::int64_t{verts[i + 1].x} + c.dx, std::int64_t{verts[i + 1].y} + dy, colour);
    ++i;
  }
}

}  // namespace kolvat
