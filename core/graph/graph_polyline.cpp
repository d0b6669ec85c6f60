#include "core/graph/graph_polyline.h"

#include <algorithm>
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
  // One column at a time. The mapping to y is monotonic, so the column's extreme pixels are
  // those of its lowest and highest values; only they and the first and last value are mapped.
  // A value that is not a number is drawn at the bottom edge, so it counts as that pixel.
  const PlotMapping& columns = jobs.front().map;
  std::int64_t i = from;
  while (i < end) {
    const int x = columns.X(i);
    const std::int64_t next = NextColumnStart(columns, i, end, x);
    for (PolylineJob& job : jobs) {
      const ValueAt& value = *job.value;
      const PlotMapping& map = job.map;
      ValueExtremes e;
      if (job.blocks != nullptr) {
        e = job.blocks->Of(value, i, next);
      } else {
        for (std::int64_t k = i; k < next; ++k) e.Add(value(k), k);
      }
      // The column's vertices between its first and last, as (pixel, a point that holds it).
      const std::pair<int, std::int64_t> inner[3] = {
          {map.Y(e.low), e.lowAt}, {map.Y(e.high), e.highAt}, {map.cy, e.nanAt}};
      int top = 0, bottom = 0;
      std::int64_t topAt = -1, bottomAt = -1;
      for (const auto& [py, at] : inner) {
        if (at < 0) continue;
        if (topAt < 0 || py < top) top = py, topAt = at;
        if (bottomAt < 0 || py > bottom) bottom = py, bottomAt = at;
      }
      std::vector<GraphPixel>& out = job.vertices;
      add(out, {x, map.Y(value(i))});
      if (topAt <= bottomAt) {
        add(out, {x, top});
        add(out, {x, bottom});
      } else {
        add(out, {x, bottom});
        add(out, {x, top});
      }
      add(out, {x, map.Y(value(next - 1))});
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
