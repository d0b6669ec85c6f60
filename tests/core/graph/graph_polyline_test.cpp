#include "core/graph/graph_polyline.h"

#include <gtest/gtest.h>

#include "core/graph/line_raster.h"
#include "tests/core/graph/graph_print.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace kolvat {
namespace {

// What a one-pixel line painter covers: for every pixel column, the lowest and highest y any
// segment of the polyline reaches inside that column (x - 0.5 .. x + 0.5), rounded to pixels.
std::map<int, std::pair<int, int>> ColumnExtents(const std::vector<GraphPixel>& line) {
  std::map<int, std::pair<int, int>> cover;
  const auto paint = [&cover](int x, double y) {
    const int py = static_cast<int>(std::floor(y + 0.5));
    auto [it, fresh] = cover.try_emplace(x, py, py);
    if (!fresh) it->second = {std::min(it->second.first, py), std::max(it->second.second, py)};
  };
  if (line.size() == 1) paint(line[0].x, line[0].y);
  for (std::size_t k = 1; k < line.size(); ++k) {
    const GraphPixel a = line[k - 1], b = line[k];
    if (a.x == b.x) {
      paint(a.x, a.y);
      paint(a.x, b.y);
      continue;
    }
    const GraphPixel l = a.x < b.x ? a : b, r = a.x < b.x ? b : a;
    const auto yAt = [&](double x) { return l.y + (r.y - l.y) * (x - l.x) / (r.x - l.x); };
    for (int x = l.x; x <= r.x; ++x) {
      paint(x, yAt(std::max<double>(x - 0.5, l.x)));
      paint(x, yAt(std::min<double>(x + 0.5, r.x)));
    }
  }
  return cover;
}

// A random walk with spikes far above and below the plot, and a few values that are not numbers;
// single precision, as the history holds them.
std::vector<double> SpikyWalk(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0.0, 0.4);
  std::uniform_int_distribution<int> spike(0, 999);
  std::vector<double> v(n);
  double x = 50.0;
  for (double& value : v) {
    x += step(rng);
    const int s = spike(rng);
    value = static_cast<float>(s == 0 ? x + 400.0 : s == 1 ? x - 400.0 : s == 2 ? 1e30 : x);
  }
  v[n / 3] = std::nan("");
  return v;
}

// A column's temperature: a slow swing in 1/16-degree steps with a step of noise, so most
// columns hold their lowest and highest value at many points.
std::vector<double> Readings(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-1, 1);
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = std::round(16.0 * (60.0 + 20.0 * std::sin(6.283 * static_cast<double>(i) / static_cast<double>(n)))) / 16.0 +
           noise(rng) / 16.0;
  return v;
}

ValueAt Values(const std::vector<double>& v) {
  return [&v](std::int64_t i) { return v[static_cast<std::size_t>(i)]; };
}

TEST(GraphPolyline, LongHistoryPaintsTheSameColumnsWithFourVerticesAColumnAtMost) {
  for (const std::vector<double>& v : {SpikyWalk(200000, 7), Readings(200000, 7)}) {
    const ValueAt value = Values(v);
    struct Case {
      std::int64_t from, end, first;
      int plotWidth;
    } cases[] = {
        {0, 200000, 0, 600},          // the whole history in 600 columns
        {12345, 150000, 12000, 600},  // a window's pass starting inside it
        {0, 200000, 0, 37},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.from << " .. " << c.end << " in " << c.plotWidth);
      const PlotMapping map{c.first, static_cast<double>(c.plotWidth) / static_cast<double>(c.end - c.first), 0.0, 4.0,
                            400};
      const std::vector<GraphPixel> every = EveryPointVertices(value, c.from, c.end, map);
      const std::vector<GraphPixel> drawn = GraphVertices(value, c.from, c.end, map, c.plotWidth);
      ASSERT_EQ(every.size(), static_cast<std::size_t>(c.end - c.from));
      EXPECT_LE(drawn.size(), 4u * static_cast<std::size_t>(c.plotWidth + 1));
      EXPECT_EQ(ColumnExtents(drawn), ColumnExtents(every));
      // It starts and ends where every point's line does: the newest point carries the marker.
      EXPECT_EQ(drawn.front(), every.front());
      EXPECT_EQ(drawn.back(), every.back());
      // Through the block extremes the same columns, reading a few points a column; of equal
      // extremes the blocks may name another point, so only the order within a column may differ.
      BlockExtremes blocks;
      blocks.Update(value, static_cast<std::int64_t>(v.size()), 1);
      const std::vector<GraphPixel> fromBlocks = GraphVertices(value, c.from, c.end, map, c.plotWidth, &blocks);
      EXPECT_EQ(ColumnExtents(fromBlocks), ColumnExtents(every));
      EXPECT_EQ(fromBlocks.front(), every.front());
      EXPECT_EQ(fromBlocks.back(), every.back());
      EXPECT_LE(fromBlocks.size(), 4u * static_cast<std::size_t>(c.plotWidth + 1));
    }
  }
}

// Through the block extremes, whose columns know no positions, the rasteriser paints exactly the
// pixels of the line through every point, the polyline's last column included (its end pixel is
// left out, so there the order of the column's vertices matters).
TEST(GraphPolyline, BlocksPaintWhatEveryPointPaints) {
  for (const std::vector<double>& v : {SpikyWalk(60000, 9), Readings(60000, 9)}) {
    const ValueAt value = Values(v);
    BlockExtremes blocks;
    blocks.Update(value, static_cast<std::int64_t>(v.size()), 1);
    constexpr int kW = 300, kH = 200;
    std::vector<std::pair<int, int>> stretches{{0, 60000}, {5000, 5911}};
    for (int end = 41200; end < 41240; ++end) stretches.emplace_back(777, end);  // the newest point moving on
    for (const auto& [from, end] : stretches) {
      const PlotMapping map{from, static_cast<double>(kW) / (end - from), 20.0, 1.5, kH - 1};
      const std::vector<GraphPixel> every = EveryPointVertices(value, from, end, map);
      const std::vector<GraphPixel> drawn = GraphVertices(value, from, end, map, kW, &blocks);
      for (int width : {1, 3}) {
        std::vector<std::uint32_t> a(kW * kH, 0), b(kW * kH, 0);
        DrawPolyline({a.data(), kW, kW, kH}, drawn, 1, width);
        DrawPolyline({b.data(), kW, kW, kH}, every, 1, width);
        EXPECT_TRUE(a == b) << from << " .. " << end << ", width " << width;
      }
    }
  }
}

TEST(GraphPolyline, GraphsDrawnTogetherGiveWhatEachGivesAlone) {
  // Graphs of one pass share the columns; each keeps its own values, blocks and Y mapping.
  const std::vector<double> walk = SpikyWalk(50000, 4), readings = Readings(50000, 4);
  const ValueAt walkValue = Values(walk), readingsValue = Values(readings);
  BlockExtremes walkBlocks, readingsBlocks;
  walkBlocks.Update(walkValue, 50000, 1);
  readingsBlocks.Update(readingsValue, 50000, 2);
  const double xscale = 300.0 / 45000.0;
  for (const auto& [from, end] : {std::pair{5000, 50000}, std::pair{49000, 49250}}) {
    std::vector<PolylineJob> jobs{{&walkValue, &walkBlocks, {5000, xscale, 0.0, 4.0, 400}, {}},
                                  {&readingsValue, &readingsBlocks, {5000, xscale, 40.0, 10.0, 400}, {}},
                                  {&walkValue, nullptr, {5000, xscale, 30.0, 2.0, 400}, {}}};
    GraphVerticesOfAll(jobs, from, end, 300);
    for (const PolylineJob& job : jobs) {
      const std::vector<GraphPixel> alone = GraphVertices(*job.value, from, end, job.map, 300, job.blocks);
      EXPECT_GT(alone.size(), 1u);
      EXPECT_EQ(job.vertices, alone) << from << " .. " << end;
    }
  }
}

TEST(GraphPolyline, FewerPointsThanColumnsGiveEveryPoint) {
  const std::vector<double> v = SpikyWalk(2000, 3);
  const PlotMapping map{100, 1.5, 40.0, 10.0, 300};
  for (const auto& [from, end] : {std::pair{100, 500}, std::pair{100, 700}, std::pair{650, 652}, std::pair{5, 5}}) {
    const std::vector<GraphPixel> every = EveryPointVertices(Values(v), from, end, map);
    EXPECT_EQ(GraphVertices(Values(v), from, end, map, 600), every) << from << " .. " << end;
  }
  const std::vector<GraphPixel> two = {{0, 300 - 10}, {1, 300 - 20}};
  EXPECT_EQ(EveryPointVertices(Values({41.0, 42.0}), 0, 2, {0, 1.0, 40.0, 10.0, 300}), two);
}

TEST(GraphPolyline, ColumnKeepsFirstExtremesInOrderAndLast) {
  // Six points in one column and four in the next: x 0 for points 0..5, x 1 for 6..9.
  const std::vector<double> v = {5, 9, 1, 7, 3, 4, 2, 8, 8, 6};
  const PlotMapping map{0, 1.0 / 6.0, 0.0, 10.0, 100};
  const std::vector<GraphPixel> expect = {{0, 50}, {0, 10}, {0, 90}, {0, 60}, {1, 80}, {1, 20}, {1, 40}};
  EXPECT_EQ(GraphVertices(Values(v), 0, 10, map, 1), expect);
}

TEST(GraphPolyline, ValuesBeyondThePlotStayOnTheirSide) {
  const std::vector<double> v = {1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity()};
  const std::vector<GraphPixel> expect = {{0, -kFarPixel}, {1, kFarPixel}, {2, 100}, {3, -kFarPixel}};
  EXPECT_EQ(GraphVertices(Values(v), 0, 4, {0, 1.0, 0.0, 1.0, 100}, 600), expect);
}

}  // namespace
}  // namespace kolvat

namespace kolvat {
namespace {

// On a canvas of two device pixels a pixel, every point lies in the device pixels of the pixel it
// has on a plain one, and at ratio 1 the mapping is the plain one.
TEST(DeviceMapping, APointLiesInTheDevicePixelsOfItsPixel) {
  const PlotMapping map{100, 0.37, -10.0, 1.7, 200};
  const PlotMapping twice = OnDevice(map, 2.0), once = OnDevice(map, 1.0);
  EXPECT_EQ(twice.cy, 400);
  std::mt19937 rng(5);
  std::uniform_int_distribution<std::int64_t> index(100, 5000);
  std::uniform_real_distribution<double> value(-10.0, 107.0);
  for (int k = 0; k < 5000; ++k) {
    const std::int64_t i = index(rng);
    const double v = value(rng);
    const int x = map.X(i), y = map.Y(v);
    ASSERT_EQ(twice.X(i) / 2, x) << i;
    ASSERT_EQ(twice.Y(v) / 2, y) << v;
    ASSERT_EQ(once.X(i), x) << i;
    ASSERT_EQ(once.Y(v), y) << v;
  }
}

// A 1-pixel pen stays one device pixel; a wider one keeps its width on the screen.
TEST(DeviceMapping, PenWidthsInDevicePixels) {
  struct Case {
    int penWidth;
    double ratio;
    int device;
  };
  const Case cases[] = {{1, 1.0, 1}, {2, 1.0, 2},  {5, 1.0, 5}, {0, 2.0, 1}, {1, 2.0, 1}, {2, 2.0, 4},
                        {3, 2.0, 6}, {5, 2.0, 10}, {9, 2.0, 1}, {3, 1.5, 5}, {2, 1.25, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(DevicePenWidth(c.penWidth, c.ratio), c.device) << c.penWidth << " at " << c.ratio;
  EXPECT_EQ(DeviceLength(6, 2.0), 12);
  EXPECT_EQ(DeviceLength(6, 1.25), 8);  // 7.5, rounded
}

}  // namespace
}  // namespace kolvat
