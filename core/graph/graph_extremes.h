#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/graph/graph_pixels.h"

// The lowest and highest value of every block of a graph's points, at several block sizes, so
// that the extremes of a stretch of points cost a few blocks and a few points at its ends and
// not all of its points: a full pass and AutoScaleY over a long history then read about as
// many points per pixel column as over a short one.
namespace kolvat {

// Extremes of a stretch of points. Values that are not numbers take no part in low and high;
// the first of them is kept apart (it is drawn at the bottom edge). Add and Merge keep the
// earlier point on equal values, as a scan in order would.
struct ValueExtremes {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  std::int64_t lowAt = -1;  // -1: no value that is a number
  std::int64_t highAt = -1;
  std::int64_t nanAt = -1;  // -1: none

  void Add(double v, std::int64_t i);
  // Takes in the extremes of a stretch that follows this one.
  void Merge(const ValueExtremes& later);
};

// What the pixels of a stretch of points depend on: its lowest and highest number and whether
// a value is not a number; where they lie does not matter (the vertices of one pixel column
// paint the same pixels in any order). low > high: no number.
struct ValueRange {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  bool nan = false;

  void Add(double v) {
    if (v != v) {
      nan = true;
      return;
    }
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  void Merge(const ValueRange& o) {
    low = o.low < low ? o.low : low;
    high = o.high > high ? o.high : high;
    nan = nan || o.nan;
  }
  // Nothing of this range lies outside `known`.
  bool Within(const ValueRange& known) const {
    return (low > high || (low >= known.low && high <= known.high)) && (!nan || known.nan);
  }
};

// The extremes of one graph's values in blocks of 16, 256 and 4096 points, as plain arrays of
// single-precision lows and highs (the history's values are single precision) and a bit per
// block for a value that is not a number. The graph view keeps one per graph and calls Update
// before each pass; only the points that arrived since (and the blocks that held the last,
// partial ones) are read again. About 0.54 bytes per point.
class BlockExtremes {
public:
  static constexpr int kLevels = 3;
  static constexpr int kFanoutBits = 4;
  static constexpr std::int64_t kFanout = 1 << kFanoutBits;

  // Brings the blocks up to n points of value. key names what value reads (the graph's
  // parameter): a new key, or fewer points than before (the history was cleared), starts over.
  void Update(const ValueAt& value, std::int64_t n, int key);
  void Clear();
  std::int64_t Size() const { return size_; }

  // The range of points a .. b - 1 as far as it reaches beyond `known` (the range of points
  // elsewhere, e.g. a pixel column's first and last): the largest blocks that fit are taken
  // whole; a partial block at either end is read from value only when its block reaches beyond
  // known and the whole blocks. So known merged with the result is the stretch's range.
  ValueRange RangeOf(const ValueAt& value, std::int64_t a, std::int64_t b, const ValueRange& known = {}) const;

  // Extremes of points a .. b - 1: low, high and nanAt are a scan's; lowAt and highAt are a
  // point that holds low and high (the earliest one).
  ValueExtremes Of(const ValueAt& value, std::int64_t a, std::int64_t b) const;

  // Bytes held for the blocks, for the memory figure.
  std::size_t BytesHeld() const;

private:
  // One block size. A block whose lowest or highest value has no exact single-precision twin
  // holds NaN for both and is read from its smaller blocks or points instead; a block without
  // numbers holds +inf and -inf.
  struct Level {
    std::vector<float> low;
    std::vector<float> high;
    std::vector<std::uint64_t> nan;  // a bit per block
    bool Nan(std::int64_t j) const { return (nan[static_cast<std::size_t>(j >> 6)] >> (j & 63)) & 1u; }
  };
  void Build(const ValueAt& value, int level, std::int64_t j);
  // The range of whole block j of `level` (its points all below Size()).
  void AddBlock(const ValueAt& value, int level, std::int64_t j, ValueRange& r) const;
  // The range of whole blocks j0 .. j1 - 1 of `level`, straight from the arrays.
  void AddRun(const ValueAt& value, int level, std::int64_t j0, std::int64_t j1, ValueRange& r) const;
  // The first point of a .. b - 1 whose value is `wanted` (by test), reading only the blocks
  // that may hold one; -1 when none.
  template <class BlockMay, class PointIs>
  std::int64_t FirstWhere(const ValueAt& value, std::int64_t a, std::int64_t b, const BlockMay& blockMay,
                          const PointIs& pointIs) const;
  template <class BlockMay, class PointIs>
  std::int64_t FirstInBlock(const ValueAt& value, int level, std::int64_t j, const BlockMay& blockMay,
                            const PointIs& pointIs) const;

  std::array<Level, kLevels> levels_;
  std::int64_t size_ = 0;
  int key_ = 0;
};

}  // namespace kolvat
