#include "core/graph/graph_extremes.h"

#include <algorithm>
#include <cmath>

namespace kolvat {

void ValueExtremes::Add(double v, std::int64_t i) {
  if (std::isnan(v)) {
    if (nanAt < 0) nanAt = i;
    return;
  }
  if (lowAt < 0 || v < low) low = v, lowAt = i;
  if (highAt < 0 || v > high) high = v, highAt = i;
}

void ValueExtremes::Merge(const ValueExtremes& later) {
  if (later.lowAt >= 0 && (lowAt < 0 || later.low < low)) low = later.low, lowAt = later.lowAt;
  if (later.highAt >= 0 && (highAt < 0 || later.high > high)) high = later.high, highAt = later.highAt;
  if (nanAt < 0) nanAt = later.nanAt;
}

void BlockExtremes::Clear() {
  blocks_.clear();
  size_ = 0;
}

void BlockExtremes::Update(const ValueAt& value, std::int64_t n, int key) {
  if (key != key_ || n < size_) {
    Clear();
    key_ = key;
  }
  if (n <= size_) return;
  // The last block may have been partial: read it again from its start.
  std::int64_t i = size_ / kBlock * kBlock;
  if (i < size_) blocks_.pop_back();
  for (; i < n; i += kBlock) {
    ValueExtremes e;
    for (std::int64_t k = i; k < std::min(i + kBlock, n); ++k) e.Add(value(k), k);
    blocks_.push_back(e);
  }
  size_ = n;
}

ValueExtremes BlockExtremes::Of(const ValueAt& value, std::int64_t a, std::int64_t b) const {
  ValueExtremes e;
  // Whole blocks lie from the first boundary at or after a to the last boundary at or before
  // min(b, Size()).
  const std::int64_t wholeFrom = std::min((a + kBlock - 1) / kBlock * kBlock, b);
  const std::int64_t wholeTo = std::max(std::min(b, size_) / kBlock * kBlock, wholeFrom);
  for (std::int64_t k = a; k < wholeFrom; ++k) e.Add(value(k), k);
  for (std::int64_t blk = wholeFrom / kBlock; blk < wholeTo / kBlock; ++blk)
    e.Merge(blocks_[static_cast<std::size_t>(blk)]);
  for (std::int64_t k = wholeTo; k < b; ++k) e.Add(value(k), k);
  return e;
}

}  // namespace kolvat
