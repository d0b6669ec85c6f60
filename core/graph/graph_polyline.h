#pragma once

#include <cstdint>
#include <vector>

#include "core/graph/graph_extremes.h"
#include "core/graph/graph_pixels.h"

// The polyline of one graph over points from .. end - 1.
namespace kolvat {

// Every point's vertex while the points are no more than the plot's pixel columns
// (plotWidth); beyond that, for each pixel column the vertices of its first value, its top and
// bottom row (of its lowest and highest value) and its last value, with repeats left out.
// A one-pixel line through the short list paints the same pixels of every column as one through
// every point: within a column all vertices share x, so they cover the rows from the lowest to
// the highest in any order, and the segments between columns join the same last and first
// points. So a full pass costs at most four vertices a column however long the
// history. With the graph's block extremes (updated to the history) a column reads its first and
// last point and the blocks between, so the pass costs the width rather than the points. The
// caller keeps from .. end - 1 inside the history.
std::vector<GraphPixel> GraphVertices(const ValueAt& value, std::int64_t from, std::int64_t end, const PlotMapping& map,
                                      int plotWidth, const BlockExtremes* blocks = nullptr);

// One graph of a pass that draws several: what it reads and how it maps its values; the pass
// fills vertices.
struct PolylineJob {
  const ValueAt* value = nullptr;
  const BlockExtremes* blocks = nullptr;  // may be null
  PlotMapping map;
  std::vector<GraphPixel> vertices;
};

// GraphVertices for graphs that share the X mapping of the first (their map.first and
// map.xscale): the pixel columns are found once, and each column is read for every graph in
// turn, so the points at its ends are fetched from memory once for all of them.
void GraphVerticesOfAll(std::vector<PolylineJob>& jobs, std::int64_t from, std::int64_t end, int plotWidth);

// The same polyline through every point, for comparison.
std::vector<GraphPixel> EveryPointVertices(const ValueAt& value, std::int64_t from, std::int64_t end,
                                           const PlotMapping& map);

}  // namespace kolvat
