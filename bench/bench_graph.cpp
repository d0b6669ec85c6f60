// The graph view's full pass and automatic Y scaling over long histories: the vertex list of one
// graph through every point against the decimated one (at most four vertices a pixel column),
// read point by point and through block extremes, and AutoScaleY over a million points.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/doc/point_history.h"
#include "core/graph/graph_extremes.h"
#include "core/graph/graph_polyline.h"
#include "core/graph/graph_scroll.h"
#include "core/graph/graph_values.h"
#include "core/platform/user_interface.h"
#include "tests/support/doc_fakes.h"

namespace {

using namespace kolvat;

// A history of n points whose temperature 1 walks at random with rare spikes.
const PointHistory& History(std::size_t n) {
  static std::vector<std::unique_ptr<PointHistory>> made;
  for (const auto& h : made)
    if (h->Size() == n) return *h;
  auto h = std::make_unique<PointHistory>();
  std::mt19937 rng(11);
  std::normal_distribution<double> step(0.0, 0.3);
  double x = 60.0;
  HistoryPoint p;
  for (std::size_t i = 0; i < n; ++i) {
    x += step(rng);
    p.Temperature[1] = static_cast<float>(i % 997 == 0 ? x + 50.0 : x);
    h->Append(p);
  }
  made.push_back(std::move(h));
  return *made.back();
}

// The window holds the whole history in 600 columns and 300 rows.
PlotMapping Mapping(std::int64_t n) { return {0, 600.0 / static_cast<double>(n), 0.0, 3.0, 300}; }

template <class F>
double MedianUs(F&& f, int runs) {
  std::vector<double> us;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

// Both ways over the same history in turn, so both meet the same machine noise; the counters
// give each one's median time and vertex count, and the ratio (every point over decimated).
void BM_VerticesEveryPointVsDecimated(benchmark::State& state) {
  const auto n = static_cast<std::int64_t>(state.range(0));
  const ValueAt value = HistoryValues(History(static_cast<std::size_t>(n)), 1);
  const PlotMapping map = Mapping(n);
  BlockExtremes blocks;
  const double indexUs = MedianUs(
      [&] {
        blocks.Clear();
        blocks.Update(value, n, 1);
      },
      3);
  std::size_t everyCount = 0, drawnCount = 0;
  double everyUs = 0, drawnUs = 0, blocksUs = 0;
  const int runs = n > 100000 ? 5 : 50;
  for (auto _ : state) {
    everyUs = MedianUs([&] { everyCount = EveryPointVertices(value, 0, n, map).size(); }, runs);
    drawnUs = MedianUs([&] { drawnCount = GraphVertices(value, 0, n, map, 600).size(); }, runs);
    blocksUs = MedianUs([&] { benchmark::DoNotOptimize(GraphVertices(value, 0, n, map, 600, &blocks)); }, runs);
  }
  state.counters["every_point_us"] = everyUs;
  state.counters["decimated_us"] = drawnUs;
  state.counters["decimated_blocks_us"] = blocksUs;
  state.counters["blocks_built_once_us"] = indexUs;
  state.counters["time_ratio"] = everyUs / drawnUs;
  state.counters["time_ratio_blocks"] = everyUs / blocksUs;
  state.counters["every_point_vertices"] = static_cast<double>(everyCount);
  state.counters["decimated_vertices"] = static_cast<double>(drawnCount);
  state.counters["vertex_ratio"] = static_cast<double>(everyCount) / static_cast<double>(drawnCount);
}
BENCHMARK(BM_VerticesEveryPointVsDecimated)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// AutoScaleY with the window over the whole history of a million points.
void BM_AutoScaleYMillionPoints(benchmark::State& state) {
  const std::int64_t n = 1000000;
  const ValueAt value = HistoryValues(History(static_cast<std::size_t>(n)), 1);
  const ScrollInfo h{28, 0x17, 0, 10000, 10000, 0, 0};
  const ScrollInfo v{28, 0x17, 0, 10000, 1000, 9000, 0};
  test::FakeUi ui;  // never asked: the values lie inside the limits
  for (auto _ : state) benchmark::DoNotOptimize(AutoScaleY(value, n, h, n, v, -1e6, 1e6, ui));
}
BENCHMARK(BM_AutoScaleYMillionPoints)->Unit(benchmark::kMillisecond);

// The same through the graph's block extremes, built once beforehand.
void BM_AutoScaleYMillionPointsBlocks(benchmark::State& state) {
  const std::int64_t n = 1000000;
  const ValueAt value = HistoryValues(History(static_cast<std::size_t>(n)), 1);
  BlockExtremes blocks;
  blocks.Update(value, n, 1);
  const ScrollInfo h{28, 0x17, 0, 10000, 10000, 0, 0};
  const ScrollInfo v{28, 0x17, 0, 10000, 1000, 9000, 0};
  test::FakeUi ui;  // never asked: the values lie inside the limits
  for (auto _ : state) benchmark::DoNotOptimize(AutoScaleY(value, n, h, n, v, -1e6, 1e6, ui, &blocks));
}
BENCHMARK(BM_AutoScaleYMillionPointsBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
