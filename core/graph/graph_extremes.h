#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "core/graph/graph_pixels.h"

// The lowest and highest value of every block of a graph's points, so that the extremes of a
// stretch of points cost its blocks and not its points: a full pass and AutoScaleY over a long
// history then read a few points per pixel column instead of all of them.
namespace kolvat {

// Extremes of a stretch of points. Values that are not numbers take no part in low and high;
// the first of them is kept apart (it is drawn at the bottom edge). On equal values the earlier
// point is kept, as a scan in order would.
struct ValueExtremes {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  std::int64_t lowAt = -1;   // -1: no value that is a number
  std::int64_t highAt = -1;
  std::int64_t nanAt = -1;   // -1: none

  void Add(double v, std::int64_t i);
  // Takes in the extremes of a stretch that follows this one.
  void Merge(const ValueExtremes& later);
};

// Extremes of every block of kBlock points of one graph's values. The graph view keeps one per
// graph and calls Update before each pass; only the points that arrived since (and the last,
// partial block) are read again.
class BlockExtremes {
public:
  static constexpr std::int64_t kBlock = 64;

  // Brings the blocks up to n points of value. key names what value reads (the graph's
  // parameter): a new key, or fewer points than before (the history was cleared), starts over.
  void Update(const ValueAt& value, std::int64_t n, int key);
  void Clear();
  std::int64_t Size() const { return size_; }

  // Extremes of points a .. b - 1; whole blocks inside Size() are taken from the blocks, the
  // rest is read from value.
  ValueExtremes Of(const ValueAt& value, std::int64_t a, std::int64_t b) const;

private:
  std::vector<ValueExtremes> blocks_;
  std::int64_t size_ = 0;
  int key_ = 0;
};

}  // namespace kolvat
