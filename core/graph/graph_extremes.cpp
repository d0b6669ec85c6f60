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

namespace {

using Packed = BlockExtremes::Packed;

// v's single-precision twin, when v has one exactly (values beyond the float range have none).
bool AsFloat(double v, float& f) {
  if (!(std::fabs(v) <= std::numeric_limits<float>::max()) && !std::isinf(v)) return false;
  f = static_cast<float>(v);
  return static_cast<double>(f) == v;
}

ValueExtremes Unpack(const Packed& p, std::int64_t base) {
  ValueExtremes e;
  if (p.flags & BlockExtremes::kHasNumber) {
    e.low = p.low, e.lowAt = base + p.lowOff;
    e.high = p.high, e.highAt = base + p.highOff;
  }
  if (p.flags & BlockExtremes::kHasNan) e.nanAt = base + p.nanOff;
  return e;
}

Packed Pack(const ValueExtremes& e, std::int64_t base, bool exact) {
  Packed p;
  float low = 0.0f, high = 0.0f;
  if (!exact || (e.lowAt >= 0 && !(AsFloat(e.low, low) && AsFloat(e.high, high)))) {
    p.flags = BlockExtremes::kInexact;
    return p;
  }
  if (e.lowAt >= 0) {
    p.flags |= BlockExtremes::kHasNumber;
    p.low = low, p.lowOff = static_cast<std::uint16_t>(e.lowAt - base);
    p.high = high, p.highOff = static_cast<std::uint16_t>(e.highAt - base);
  }
  if (e.nanAt >= 0) p.flags |= BlockExtremes::kHasNan, p.nanOff = static_cast<std::uint16_t>(e.nanAt - base);
  return p;
}

constexpr int kFanoutBits = 4;
static_assert(BlockExtremes::kFanout == 1 << kFanoutBits);
// Positions within the largest block must fit a Packed offset.
static_assert(kFanoutBits * BlockExtremes::kLevels <= 16);

constexpr int ShiftOf(int level) { return kFanoutBits * (level + 1); }

}  // namespace

void BlockExtremes::Clear() {
  for (std::vector<Packed>& level : levels_) level.clear();
  size_ = 0;
}

std::size_t BlockExtremes::BytesHeld() const {
  std::size_t bytes = 0;
  for (const std::vector<Packed>& level : levels_) bytes += level.capacity() * sizeof(Packed);
  return bytes;
}

Packed BlockExtremes::Build(const ValueAt& value, int level, std::int64_t j) const {
  const std::int64_t base = j << ShiftOf(level);
  ValueExtremes e;
  bool exact = true;
  if (level == 0) {
    const std::int64_t end = std::min(base + kFanout, size_);
    for (std::int64_t i = base; i < end; ++i) e.Add(value(i), i);
  } else {
    const std::vector<Packed>& below = levels_[static_cast<std::size_t>(level - 1)];
    const std::int64_t end = std::min((j + 1) * kFanout, static_cast<std::int64_t>(below.size()));
    for (std::int64_t c = j * kFanout; c < end; ++c) {
      const Packed& child = below[static_cast<std::size_t>(c)];
      exact = exact && !(child.flags & kInexact);
      e.Merge(Unpack(child, c << ShiftOf(level - 1)));
    }
  }
  return Pack(e, base, exact);
}

void BlockExtremes::Update(const ValueAt& value, std::int64_t n, int key) {
  if (key != key_ || n < size_) {
    Clear();
    key_ = key;
  }
  if (n <= size_) return;
  const std::int64_t old = size_;
  size_ = n;
  // The blocks that held the last, partial points are built again with the new ones.
  for (int k = 0; k < kLevels; ++k) {
    std::vector<Packed>& blocks = levels_[static_cast<std::size_t>(k)];
    const std::int64_t count = ((n - 1) >> ShiftOf(k)) + 1;
    blocks.resize(static_cast<std::size_t>(count));
    for (std::int64_t j = old >> ShiftOf(k); j < count; ++j) blocks[static_cast<std::size_t>(j)] = Build(value, k, j);
  }
}

bool BlockExtremes::EndFromBlock(int level, std::int64_t s, std::int64_t t, const ValueExtremes& elsewhere,
                                 bool nanBefore, ValueExtremes& end) const {
  if (t > size_) return false;
  const int shift = ShiftOf(level);
  const Packed& p = levels_[static_cast<std::size_t>(level)][static_cast<std::size_t>(s >> shift)];
  if (p.flags & kInexact) return false;
  const ValueExtremes block = Unpack(p, (s >> shift) << shift);
  const auto inside = [s, t](std::int64_t at) { return at >= s && at < t; };
  // An extreme of the end is the block's when the block's lies in it; it cannot be the answer's
  // when the block's is no better than one found elsewhere. Otherwise only its points tell.
  end = ValueExtremes{};
  if (block.lowAt >= 0) {
    if (inside(block.lowAt)) {
      end.low = block.low, end.lowAt = block.lowAt;
    } else if (!(elsewhere.lowAt >= 0 && block.low >= elsewhere.low)) {
      return false;
    }
    if (inside(block.highAt)) {
      end.high = block.high, end.highAt = block.highAt;
    } else if (!(elsewhere.highAt >= 0 && block.high <= elsewhere.high)) {
      return false;
    }
  }
  // The end is the start or the rest of the block. Its first value that is not a number is the
  // block's when that lies in it; an earlier one of the block leaves the rest unknown, which
  // only matters when no point before the end is one.
  if (block.nanAt >= 0) {
    if (inside(block.nanAt)) {
      end.nanAt = block.nanAt;
    } else if (block.nanAt < s && !nanBefore) {
      return false;
    }
  }
  return true;
}

ValueExtremes BlockExtremes::Settle(const ValueAt& value, int level, std::int64_t a, std::int64_t b,
                                    const ValueExtremes& elsewhere, bool nanBefore) const {
  // The whole blocks of the largest level that has some inside a .. b - 1 first. The two ends
  // left over, each within one block of that level, are then mostly settled by that block's
  // extremes without reading them, else by the levels below.
  for (; level >= 0; --level) {
    const int shift = ShiftOf(level);
    const std::int64_t size = std::int64_t{1} << shift;
    const std::int64_t innerFrom = ((a + size - 1) >> shift) << shift;
    const std::int64_t innerTo = (std::min(b, size_) >> shift) << shift;
    if (innerTo - innerFrom < size) continue;
    ValueExtremes inner;
    for (std::int64_t j = innerFrom; j < innerTo; j += size) {
      const Packed& p = levels_[static_cast<std::size_t>(level)][static_cast<std::size_t>(j >> shift)];
      inner.Merge((p.flags & kInexact) ? Settle(value, level - 1, j, j + size, elsewhere, false) : Unpack(p, j));
    }
    ValueExtremes known = elsewhere;
    known.Merge(inner);
    ValueExtremes e;
    if (a < innerFrom && !EndFromBlock(level, a, innerFrom, known, nanBefore, e))
      e = Settle(value, level - 1, a, innerFrom, known, nanBefore);
    e.Merge(inner);
    if (innerTo < b) {
      known.Merge(e);
      const bool nanBeforeEnd = nanBefore || e.nanAt >= 0;
      ValueExtremes after;
      if (!EndFromBlock(level, innerTo, b, known, nanBeforeEnd, after))
        after = Settle(value, level - 1, innerTo, b, known, nanBeforeEnd);
      e.Merge(after);
    }
    return e;
  }
  // Fewer points than the smallest block: read first, compared after, so that the reads of a
  // stretch far from the cache overlap instead of waiting on each comparison.
  ValueExtremes e;
  for (std::int64_t i = a; i < b; i += kFanout) {
    const std::int64_t runEnd = std::min(b, i + kFanout);
    double run[kFanout];
    for (std::int64_t k = i; k < runEnd; ++k) run[k - i] = value(k);
    for (std::int64_t k = i; k < runEnd; ++k) e.Add(run[k - i], k);
  }
  return e;
}

ValueExtremes BlockExtremes::Of(const ValueAt& value, std::int64_t a, std::int64_t b) const {
  return Settle(value, kLevels - 1, std::max<std::int64_t>(a, 0), b, ValueExtremes{}, false);
}

}  // namespace kolvat
