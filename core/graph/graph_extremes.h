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

// The extremes of one graph's values in blocks of 16, 256, 4096 and 65536 points. The graph
// view keeps one per graph and calls Update before each pass; only the points that arrived
// since (and the blocks that held the last, partial ones) are read again. For 1.07 bytes per
// point a full pass at 10^6 points costs 6.6 ms instead of 310 ms for every segment.
class BlockExtremes {
public:
  static constexpr int kLevels = 4;
  static constexpr std::int64_t kFanout = 16;

  // Brings the blocks up to n points of value. key names what value reads (the graph's
  // parameter): a new key, or fewer points than before (the history was cleared), starts over.
  void Update(const ValueAt& value, std::int64_t n, int key);
  void Clear();
  std::int64_t Size() const { return size_; }

  // Extremes of points a .. b - 1: the largest blocks that fit are taken whole; the points at
  // the ends (and beyond Size()) are read from value unless their block's extremes settle them.
  // low, high and nanAt are a scan's; lowAt and highAt are a point that holds low and high, not
  // always the earliest of equal ones: the graph view needs only the values (its vertices of one
  // pixel column paint the same pixels in any order), and an end whose block's low merely equals
  // the low found elsewhere is then settled without reading it.
  ValueExtremes Of(const ValueAt& value, std::int64_t a, std::int64_t b) const;

  // Bytes held for the blocks, for the memory figure.
  std::size_t BytesHeld() const;

  // A block's extremes in 16 bytes, positions counted from the block's start. The history's
  // values are single precision, so they keep their exact value here; a block whose lowest or
  // highest value is not is marked inexact and read from its smaller blocks or points instead.
  struct Packed {
    float low = 0.0f;
    float high = 0.0f;
    std::uint16_t lowOff = 0;
    std::uint16_t highOff = 0;
    std::uint16_t nanOff = 0;
    std::uint16_t flags = 0;  // kHasNumber, kHasNan, kInexact
  };
  static constexpr std::uint16_t kHasNumber = 1, kHasNan = 2, kInexact = 4;

private:
  // Block j of level k: from its points (level 0) or from the blocks below it.
  Packed Build(const ValueAt& value, int level, std::int64_t j) const;
  // Of for a .. b - 1 from the blocks of `level` and below, given the extremes known of points
  // elsewhere and whether a value that is not a number is known before a.
  ValueExtremes Settle(const ValueAt& value, int level, std::int64_t a, std::int64_t b, const ValueExtremes& elsewhere,
                       bool nanBefore) const;
  // Settles s .. t - 1, the start or the rest of one block of `level`, from that block's
  // extremes alone, as far as they matter beside those known elsewhere: false when they do not.
  bool EndFromBlock(int level, std::int64_t s, std::int64_t t, const ValueExtremes& elsewhere, bool nanBefore,
                    ValueExtremes& end) const;

  std::array<std::vector<Packed>, kLevels> levels_;
  std::int64_t size_ = 0;
  int key_ = 0;
};

}  // namespace kolvat
