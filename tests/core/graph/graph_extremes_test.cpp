#include "core/graph/graph_extremes.h"

#include <gtest/gtest.h>

#include "tests/core/graph/graph_print.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace kolvat {
namespace {

bool Same(const ValueExtremes& a, const ValueExtremes& b) {
  return a.low == b.low && a.lowAt == b.lowAt && a.high == b.high && a.highAt == b.highAt && a.nanAt == b.nanAt;
}

// What the blocks must give for a .. b - 1: a scan's low, high and first value that is not a
// number, and for low and high a point of the stretch that holds them (of equal ones any).
bool Agrees(const ValueExtremes& got, const std::vector<double>& v, std::int64_t a, std::int64_t b) {
  ValueExtremes scan;
  for (std::int64_t i = std::max<std::int64_t>(a, 0); i < b; ++i) scan.Add(v[static_cast<std::size_t>(i)], i);
  const auto holds = [&](std::int64_t at, double value) {
    return at >= a && at < b && v[static_cast<std::size_t>(at)] == value;
  };
  if (scan.lowAt < 0) return Same(got, scan);
  return got.low == scan.low && got.high == scan.high && got.nanAt == scan.nanAt && holds(got.lowAt, got.low) &&
         holds(got.highAt, got.high);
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

TEST(GraphBlockExtremes, StretchesGiveWhatAScanInOrderGives) {
  std::vector<double> v = Bumpy(1000);
  const ValueAt value = [&v](std::int64_t i) { return v[static_cast<std::size_t>(i)]; };
  BlockExtremes grown;
  // Grown point by point in uneven steps, as ticks and passes alternate.
  for (std::int64_t n : {1, 2, 15, 16, 17, 255, 256, 300, 700}) grown.Update(value, n, 3);
  BlockExtremes fresh;
  fresh.Update(value, 700, 3);
  const std::pair<std::int64_t, std::int64_t> ranges[] = {
      {0, 700}, {0, 1},   {5, 6},     {0, 16},     {16, 32},    {15, 17},
      {10, 60}, {1, 699}, {130, 640}, {600, 1000}, {700, 1000}, {42, 42},
  };
  for (const auto& [a, b] : ranges) {
    SCOPED_TRACE(testing::Message() << a << " .. " << b);
    EXPECT_TRUE(Agrees(grown.Of(value, a, b), v, a, b)) << testing::PrintToString(grown.Of(value, a, b));
    EXPECT_TRUE(Agrees(fresh.Of(value, a, b), v, a, b));
  }
  EXPECT_EQ(grown.Size(), 700);

  // A new parameter, or a cleared history, starts over instead of keeping stale blocks.
  std::vector<double> other(700, 7.0);
  const ValueAt otherValue = [&other](std::int64_t i) { return other[static_cast<std::size_t>(i)]; };
  grown.Update(otherValue, 700, 4);
  EXPECT_TRUE(Agrees(grown.Of(otherValue, 0, 700), other, 0, 700));
  other.assign(100, -2.0);
  grown.Update(otherValue, 100, 4);
  EXPECT_EQ(grown.Size(), 100);
  EXPECT_TRUE(Agrees(grown.Of(otherValue, 0, 100), other, 0, 100));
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
      EXPECT_TRUE(Agrees(got, *v, a, b)) << testing::PrintToString(got);
    }
  }
}

TEST(GraphBlockExtremes, StretchesOfEveryLengthAndPlaceAgreeWithAScan) {
  // Ends settled by their blocks or read, at every level: stretches of random place and length
  // over values with many equal ones, a slow swing (its extremes at the stretch's ends) and
  // values that are not numbers in runs.
  std::mt19937 rng(11);
  std::vector<double> swing(100000);
  for (std::size_t i = 0; i < swing.size(); ++i)
    swing[i] = std::round(3.0 * std::sin(static_cast<double>(i) / 3000.0)) + static_cast<double>(rng() % 2);
  std::vector<double> gaps = Bumpy(100000);
  for (std::size_t i = 20000; i < 20500; ++i) gaps[i] = std::nan("");
  for (const std::vector<double>* v : {&swing, &gaps}) {
    const ValueAt value = [v](std::int64_t i) { return (*v)[static_cast<std::size_t>(i)]; };
    BlockExtremes blocks;
    blocks.Update(value, static_cast<std::int64_t>(v->size()), 2);
    std::uniform_int_distribution<std::int64_t> place(0, static_cast<std::int64_t>(v->size()) - 1);
    for (int k = 0; k < 4000; ++k) {
      std::int64_t a = place(rng), b = a + (std::int64_t{1} << (k % 17)) + place(rng) % 37;
      b = std::min<std::int64_t>(b, static_cast<std::int64_t>(v->size()));
      const ValueExtremes got = blocks.Of(value, a, b);
      ASSERT_TRUE(Agrees(got, *v, a, b)) << (v == &swing ? "swing " : "gaps ") << a << " .. " << b << " "
                                         << testing::PrintToString(got);
    }
  }
}

}  // namespace
}  // namespace kolvat
