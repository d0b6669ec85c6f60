#include "core/graph/graph_extremes.h"

#include <gtest/gtest.h>

#include "tests/core/graph/graph_print.h"

#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace kolvat {
namespace {

bool Same(const ValueExtremes& a, const ValueExtremes& b) {
  return a.low == b.low && a.lowAt == b.lowAt && a.high == b.high && a.highAt == b.highAt && a.nanAt == b.nanAt;
}

// Small integers, so equal values are frequent and the earlier-point rule shows; some values are
// not numbers and some infinite.
std::vector<double> Bumpy(std::size_t n) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> d(0, 40);
  std::vector<double> v(n);
  for (double& x : v) {
    const int r = d(rng);
    x = r == 0 ? std::nan("") : r == 1 ? -INFINITY : r == 2 ? INFINITY : r % 9;
  }
  return v;
}

ValueExtremes Scan(const std::vector<double>& v, std::int64_t a, std::int64_t b) {
  ValueExtremes e;
  for (std::int64_t i = a; i < b; ++i) e.Add(v[static_cast<std::size_t>(i)], i);
  return e;
}

TEST(GraphBlockExtremes, StretchesGiveWhatAScanInOrderGives) {
  std::vector<double> v = Bumpy(1000);
  const ValueAt value = [&v](std::int64_t i) { return v[static_cast<std::size_t>(i)]; };
  BlockExtremes grown;
  // Grown point by point in uneven steps, as ticks and passes alternate.
  for (std::int64_t n : {1, 2, 15, 16, 17, 255, 256, 300, 700}) grown.Update(value, n, 3);
  BlockExtremes fresh;
  fresh.Update(value, 700, 3);
  const std::pair<std::int64_t, std::int64_t> ranges[] = {
      {0, 700}, {0, 1}, {5, 6}, {0, 16}, {16, 32}, {15, 17}, {10, 60}, {1, 699}, {130, 640}, {600, 1000}, {700, 1000}, {42, 42},
  };
  for (const auto& [a, b] : ranges) {
    SCOPED_TRACE(testing::Message() << a << " .. " << b);
    EXPECT_TRUE(Same(grown.Of(value, a, b), Scan(v, a, b))) << testing::PrintToString(grown.Of(value, a, b));
    EXPECT_TRUE(Same(fresh.Of(value, a, b), Scan(v, a, b)));
  }
  EXPECT_EQ(grown.Size(), 700);

  // A new parameter, or a cleared history, starts over instead of keeping stale blocks.
  std::vector<double> other(700, 7.0);
  const ValueAt otherValue = [&other](std::int64_t i) { return other[static_cast<std::size_t>(i)]; };
  grown.Update(otherValue, 700, 4);
  EXPECT_TRUE(Same(grown.Of(otherValue, 0, 700), Scan(other, 0, 700)));
  other.assign(100, -2.0);
  grown.Update(otherValue, 100, 4);
  EXPECT_EQ(grown.Size(), 100);
  EXPECT_TRUE(Same(grown.Of(otherValue, 0, 100), Scan(other, 0, 100)));
}

TEST(GraphBlockExtremes, EveryBlockSizeAndValuesBeyondSinglePrecision) {
  // Long enough for the largest blocks (65536 points); in the second set some values have no
  // exact single-precision twin, so their blocks are read from smaller blocks or points.
  std::vector<double> exact = Bumpy(70001);
  std::vector<double> finer = exact;
  for (std::size_t i = 0; i < finer.size(); i += 997) finer[i] = 0.1 * static_cast<double>(i % 7) + 1e-9;
  finer[40000] = 1e300;
  for (const std::vector<double>* v : {&exact, &finer}) {
    const ValueAt value = [v](std::int64_t i) { return (*v)[static_cast<std::size_t>(i)]; };
    BlockExtremes blocks;
    blocks.Update(value, 70000, 1);
    blocks.Update(value, 70001, 1);
    const std::pair<std::int64_t, std::int64_t> ranges[] = {
        {0, 70001}, {0, 65536}, {1, 65537}, {4095, 69633}, {255, 4353}, {65535, 65537}, {39990, 40010}, {3, 70000},
    };
    for (const auto& [a, b] : ranges) {
      SCOPED_TRACE(testing::Message() << (v == &exact ? "exact " : "finer ") << a << " .. " << b);
      const ValueExtremes got = blocks.Of(value, a, b);
      EXPECT_TRUE(Same(got, Scan(*v, a, b))) << testing::PrintToString(got);
    }
  }
}

}  // namespace
}  // namespace kolvat
