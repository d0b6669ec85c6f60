#include "core/graph/graph_polyline.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/text/numeric.h"

namespace kolvat {

std::vector<GraphPixel> EveryPointVertices(const ValueAt& value, std::int64_t from, std::int64_t end,
                                           const PlotMapping& map) {
  std::vector<GraphPixel> out;
  if (end <= from) return out;
  out.reserve(static_cast<std::size_t>(end - from));
  for (std::int64_t i = from; i < end; ++i) out.push_back({map.X(i), map.Y(value(i))});
  return out;
}

namespace {

// The first point after i that lies in a column right of x (end when none): estimated from the
// scale, then moved onto the exact boundary, since X truncates.
std::int64_t NextColumnStart(const PlotMapping& map, std::int64_t i, std::int64_t end, int x) {
  if (!(map.xscale > 0.0)) return end;
  const double estimate = static_cast<double>(map.first) + (x + 1.0) / map.xscale;
  std::int64_t j = std::clamp<std::int64_t>(TruncOr<std::int64_t>(estimate, end), i + 1, end);
  while (j > i + 1 && map.X(j - 1) > x) --j;
  while (j < end && map.X(j) <= x) ++j;
  return j;
}

}  // namespace

namespace {

ValueRange ScanRange(const ValueAt& value, std::int64_t a, std::int64_t b) {
  ValueRange r;
  for (std::int64_t k = a; k < b; ++k) r.Add(value(k));
  return r;
}

// The rows a range covers: the mapping to y is monotonic, so those of its lowest and highest
// numbers; a value that is not a number is drawn at the bottom edge, so it counts as that row.
struct Rows {
  int top = 0;
  int bottom = 0;
};
Rows RowsOf(const ValueRange& r, const PlotMapping& map) {
  int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
  const auto take = [&](int y) { top = std::min(top, y), bottom = std::max(bottom, y); };
  if (r.low <= r.high) take(map.Y(r.low)), take(map.Y(r.high));
  if (r.nan) take(map.cy);
  return {top, bottom};
}

}  // namespace

void GraphVerticesOfAll(std::vector<PolylineJob>& jobs, std::int64_t from, std::int64_t end, int plotWidth) {
  if (jobs.empty()) return;
  if (end - from <= std::max(plotWidth, 0)) {
    for (PolylineJob& job : jobs) job.vertices = EveryPointVertices(*job.value, from, end, job.map);
    return;
  }
  for (PolylineJob& job : jobs) {
    job.vertices.clear();
    job.vertices.reserve(static_cast<std::size_t>(4 * std::max(plotWidth, 1) + 8));
  }
  const auto add = [](std::vector<GraphPixel>& out, GraphPixel p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  };
  // One column at a time: its first and last value, and between them its top and bottom row,
  // the range of its points (through the blocks: the first and last value settle most of the
  // column's partial blocks unread).
  const PlotMapping& columns = jobs.front().map;
  std::int64_t i = from;
  while (i < end) {
    const int x = columns.X(i);
    const std::int64_t next = NextColumnStart(columns, i, end, x);
    for (PolylineJob& job : jobs) {
      const ValueAt& value = *job.value;
      const PlotMapping& map = job.map;
      const double firstValue = value(i), lastValue = value(next - 1);
      ValueRange range;
      range.Add(firstValue);
      range.Add(lastValue);
      range.Merge(job.blocks != nullptr ? job.blocks->RangeOf(value, i + 1, next - 1, range)
                                        : ScanRange(value, i + 1, next - 1));
      const auto [top, bottom] = RowsOf(range, map);
      const int firstY = map.Y(firstValue), lastY = map.Y(lastValue);
      // Within a column the order of top and bottom leaves its pixels alike, as long as the
      // next segment starts on the last vertex. So the one next to the first or last vertex
      // that equals it goes there, and the repeat is left out.
      bool bottomFirst = firstY == bottom || lastY == top;
      if (next == end && top != bottom && (lastY == top || lastY == bottom)) {
        // The polyline's own end pixel is left out, so in its last column the end's row is
        // painted only when an earlier point of the column reaches it, as through every point.
        std::int64_t tail = next - 1;
        while (tail > i && map.Y(value(tail - 1)) == lastY) --tail;
        const ValueRange before =
            job.blocks != nullptr ? job.blocks->RangeOf(value, i, tail) : ScanRange(value, i, tail);
        const Rows reached = RowsOf(before, map);
        const bool painted = tail > i && (lastY == top ? reached.top == top : reached.bottom == bottom);
        // Painted: the end's extreme first, the other last, so a segment starts on that row.
        bottomFirst = (lastY == bottom) == painted;
      }
      std::vector<GraphPixel>& out = job.vertices;
      add(out, {x, firstY});
      add(out, {x, bottomFirst ? bottom : top});
      add(out, {x, bottomFirst ? top : bottom});
      add(out, {x, lastY});
    }
    i = next;
  }
}

std::vector<GraphPixel> GraphVertices(const ValueAt& value, std::int64_t from, std::int64_t end, const PlotMapping& map,
                                      int plotWidth, const BlockExtremes* blocks) {
  std::vector<PolylineJob> one{{&value, blocks, map, {}}};
  GraphVerticesOfAll(one, from, end, plotWidth);
  return std::move(one.front().vertices);
}

}  // namespace kolvat
