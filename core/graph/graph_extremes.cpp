/*
 * Keeps the lows, highs and not-a-number bits of a graph's values in blocks at three sizes and
 * answers range and extreme queries from them. Update extends the arrays level by level, since
 * each higher level is built from the one below. Pieces splits a query into partial ends and runs
 * of the largest aligned blocks. RangeOf and Of combine stored blocks with direct point reads,
 * falling back to smaller blocks or points wherever a block is not held exactly. FirstWhere then
 * finds the earliest point holding a found extreme, descending only into blocks that may contain
 * it.
 */
#include "core/graph/graph_extremes.h"

#include <algorithm>
#include <cmath>

namespace kolvat {

void ValueExtremes::Add(double v, std::int64_t i) {
  if (std::isnan(v)) {
    if (nanAt < 0) nanAt = i;
    return;
  }
  // Strict comparisons leave an earlier point in place on a tie; the lowAt < 0 test admits the
  // first number even when it is +inf, which v < low would reject.
  if (lowAt < 0 || v < low) low = v, lowAt = i;
  if (highAt < 0 || v > high) high = v, highAt = i;
}

void ValueExtremes::Merge(const ValueExtremes& later) {
  // On a tie this stretch's index, the earlier one, is kept; a later stretch without numbers
  // (lowAt -1) changes nothing.
  if (later.lowAt >= 0 && (lowAt < 0 || later.low < low)) low = later.low, lowAt = later.lowAt;
  if (later.highAt >= 0 && (highAt < 0 || later.high > high)) high = later.high, highAt = later.highAt;
  if (nanAt < 0) nanAt = later.nanAt;
}

namespace {

// Level 0 blocks span 16 points, level 1 256 and level 2 4096: each level adds kFanoutBits to the
// shift.
constexpr int ShiftOf(int level) { return BlockExtremes::kFanoutBits * (level + 1); }
constexpr std::int64_t SizeOf(int level) { return std::int64_t{1} << ShiftOf(level); }
constexpr std::int64_t kSmallest = SizeOf(0);

// v as single precision, when that holds it exactly (infinities do; numbers beyond the float
// range do not).
bool AsFloat(double v, float& f) {
  // Finite values beyond the float range are refused before the cast is reached; NaN fails both
  // tests and is refused too.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max()) && !std::isinf(v)) return false;
  f = static_cast<float>(v);
  return static_cast<double>(f) == v;
}

// Grows an array for count blocks by an eighth at a time, so that a growing history's blocks are
// copied rarely and hold little spare room.
template <class T>
void Grow(std::vector<T>& v, std::size_t count) {
  // Growth is at least an eighth plus 64 entries, e.g. capacity 800 grows to 964 when 801 are
  // needed; the first reserve takes exactly count.
  if (count > v.capacity()) v.reserve(v.empty() ? count : std::max(count, v.capacity() + v.capacity() / 8 + 64));
  v.resize(count);
}

// Points a .. b - 1 in order as runs of whole blocks (the largest that fit, all below `whole`):
// whole(level, j0, j1) for blocks j0 .. j1 - 1 of a level, and the partial ones at the ends:
// part(s, t) with s .. t - 1 inside one smallest block or beyond `whole`.
template <class Whole, class Part>
void Pieces(std::int64_t a, std::int64_t b, std::int64_t whole, const Whole& onWhole, const Part& onPart) {
  const std::int64_t lim = std::min(b, whole);
  // from rounds a up and to rounds lim down to multiples of 16; e.g. a 5, b 20 gives from 16 and
  // to 16, hence the two parts 5 .. 16 and 16 .. 20.
  const std::int64_t from = (a + kSmallest - 1) & ~(kSmallest - 1);
  const std::int64_t to = lim & ~(kSmallest - 1);
  if (from >= to) {
    // No whole block: at most two partial ones, and the points beyond `whole`.
    const std::int64_t mid = std::min(from, b);
    if (a < mid) onPart(a, mid);
    if (mid < b) onPart(mid, b);
    return;
  }
  if (a < from) onPart(a, from);
  const auto run = [&onWhole](int level, std::int64_t s, std::int64_t t) {
    if (s < t) onWhole(level, s >> ShiftOf(level), t >> ShiftOf(level));
  };
  // Up the levels while a whole larger block lies ahead, then down them to the end.
  std::int64_t i = from;
  int k = 0;
  while (k + 1 < BlockExtremes::kLevels) {
    const std::int64_t size = SizeOf(k + 1);
    const std::int64_t next = (i + size - 1) & ~(size - 1);
    // Climbing stops when no whole block of the next size fits before to; on the way, level k's
    // blocks up to that alignment are emitted.
    if (next + size > to) break;
    run(k, i, next);
    i = next;
    ++k;
  }
  // Worked: a 0, b 5000, whole 5000 gives to 4992; the climb reaches level 2 with empty runs, then
  // the descent yields level 2 block 0, level 1 blocks 16 .. 18, level 0 blocks 304 .. 311, and
  // finally the part 4992 .. 5000.
  for (; k >= 0; --k) {
    const std::int64_t end = to & ~(SizeOf(k) - 1);
    run(k, i, end);
    i = std::max(i, end);
  }
  if (to < b) onPart(to, b);
}

}  // namespace

void BlockExtremes::Clear() {
  for (Level& level : levels_) level = Level{};
  size_ = 0;
}

std::size_t BlockExtremes::BytesHeld() const {
  std::size_t bytes = 0;
  for (const Level& level : levels_)
    bytes +=
        (level.low.capacity() + level.high.capacity()) * sizeof(float) + level.nan.capacity() * sizeof(std::uint64_t);
  return bytes;
}

void BlockExtremes::Build(const ValueAt& value, int level, std::int64_t j) {
  Level& out = levels_[static_cast<std::size_t>(level)];
  ValueRange r;
  // At level 0 exact stays true; above it, exact turns false once any child block was not held
  // exactly.
  bool exact = true;
  if (level == 0) {
    const std::int64_t base = j << ShiftOf(0);
    // The last block may be partial and stops at size_; Update builds it again when more points
    // arrive.
    const std::int64_t end = std::min(base + kFanout, size_);
    for (std::int64_t i = base; i < end; ++i) r.Add(value(i));
  } else {
    const Level& below = levels_[static_cast<std::size_t>(level - 1)];
    const std::int64_t end = std::min((j + 1) * kFanout, static_cast<std::int64_t>(below.low.size()));
    for (std::int64_t c = j * kFanout; c < end; ++c) {
      const float lo = below.low[static_cast<std::size_t>(c)];
      // lo == lo is false only for the NaN an inexact child holds; children without numbers hold
      // +inf and pass.
      exact = exact && lo == lo;
      r.Merge({lo, below.high[static_cast<std::size_t>(c)], below.Nan(c)});
    }
  }
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  // A block with numbers keeps its extremes only when every child was exact and both fit a float
  // exactly; one without numbers keeps +inf and -inf.
  if (r.low <= r.high && !(exact && AsFloat(r.low, lo) && AsFloat(r.high, hi))) exact = false;
  if (!exact) lo = hi = std::numeric_limits<float>::quiet_NaN();
  out.low[static_cast<std::size_t>(j)] = lo;
  out.high[static_cast<std::size_t>(j)] = hi;
  const std::uint64_t bit = std::uint64_t{1} << (j & 63);
  std::uint64_t& word = out.nan[static_cast<std::size_t>(j >> 6)];
  word = r.nan ? word | bit : word & ~bit;
}

void BlockExtremes::Update(const ValueAt& value, std::int64_t n, int key) {
  if (key != key_ || n < size_) {
    Clear();
    key_ = key;
  }
  // After Clear, size_ is 0, so every block is built anew below.
  if (n <= size_) return;
  const std::int64_t old = size_;
  size_ = n;
  // The blocks that held the last, partial points are built again with the new ones.
  for (int k = 0; k < kLevels; ++k) {
    Level& level = levels_[static_cast<std::size_t>(k)];
    // count is ceil(n / block size): e.g. n 40 gives 3 blocks at level 0 and 1 block at level 1.
    const std::int64_t count = ((n - 1) >> ShiftOf(k)) + 1;
    Grow(level.low, static_cast<std::size_t>(count));
    Grow(level.high, static_cast<std::size_t>(count));
    Grow(level.nan, static_cast<std::size_t>((count + 63) >> 6));
    // Levels go upward because Build of level k reads level k - 1; starting at old's block
    // rebuilds the one that held the partial tail, e.g. old 20 rebuilds level 0 block 1 (points 16
    // .. 31).
    for (std::int64_t j = old >> ShiftOf(k); j < count; ++j) Build(value, k, j);
  }
}

void BlockExtremes::AddBlock(const ValueAt& value, int level, std::int64_t j, ValueRange& r) const {
  const Level& l = levels_[static_cast<std::size_t>(level)];
  const float lo = l.low[static_cast<std::size_t>(j)];
  if (lo == lo) {
    r.Merge({lo, l.high[static_cast<std::size_t>(j)], l.Nan(j)});
    return;
  }
  // Not held exactly: its smaller blocks, or its points.
  if (level == 0) {
    for (std::int64_t i = j << ShiftOf(0), end = i + kFanout; i < end; ++i) r.Add(value(i));
    return;
  }
  for (std::int64_t c = j * kFanout, end = c + kFanout; c < end; ++c) AddBlock(value, level - 1, c, r);
}

void BlockExtremes::AddRun(const ValueAt& value, int level, std::int64_t j0, std::int64_t j1, ValueRange& r) const {
  const Level& l = levels_[static_cast<std::size_t>(level)];
  const float* low = l.low.data();
  const float* high = l.high.data();
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  bool inexact = false, nan = false;
  for (std::int64_t j = j0; j < j1; ++j) {
    const float a = low[j], b = high[j];
    // a != a marks an inexact block; NaN never wins the min and max below, and any such block
    // makes the whole run be redone block by block.
    inexact = inexact || a != a;
    lo = a < lo ? a : lo;
    hi = b > hi ? b : hi;
    nan = nan || l.Nan(j);
  }
  if (!inexact) {
    r.Merge({lo, hi, nan});
    return;
  }
  for (std::int64_t j = j0; j < j1; ++j) AddBlock(value, level, j, r);
}

ValueRange BlockExtremes::RangeOf(const ValueAt& value, std::int64_t a, std::int64_t b, const ValueRange& known) const {
  a = std::max<std::int64_t>(a, 0);
  ValueRange inner;
  std::int64_t parts[2][2];
  int partCount = 0;
  Pieces(
      a, b, size_, [&](int level, std::int64_t j0, std::int64_t j1) { AddRun(value, level, j0, j1, inner); },
      [&](std::int64_t s, std::int64_t t) {
        // Pieces yields at most two partial pieces, one at each end of the stretch.
        if (partCount < 2) parts[partCount][0] = s, parts[partCount][1] = t;
        ++partCount;
      });
  // The ends last, so that the whole blocks between mostly settle them unread.
  ValueRange seen = known;
  seen.Merge(inner);
  for (int p = 0; p < std::min(partCount, 2); ++p) {
    const std::int64_t s = parts[p][0], t = parts[p][1];
    // A piece inside one stored smallest block is skipped when that block's range, which contains
    // the piece's, adds nothing to what known and the whole blocks already cover.
    if (t <= size_ && (s >> ShiftOf(0)) == ((t - 1) >> ShiftOf(0))) {
      const Level& l = levels_[0];
      const std::int64_t j = s >> ShiftOf(0);
      const float lo = l.low[static_cast<std::size_t>(j)];
      if (lo == lo && ValueRange{lo, l.high[static_cast<std::size_t>(j)], l.Nan(j)}.Within(seen)) continue;
    }
    // Read first, compared after, so that the reads of a stretch far from the cache overlap.
    for (std::int64_t i = s; i < t; i += kFanout) {
      const std::int64_t runEnd = std::min(t, i + kFanout);
      // run holds at most kFanout values, since each chunk stops at i + kFanout.
      double run[kFanout];
      for (std::int64_t k = i; k < runEnd; ++k) run[k - i] = value(k);
      for (std::int64_t k = i; k < runEnd; ++k) inner.Add(run[k - i]);
    }
    // Each piece that is read widens seen, so the second piece may be skipped against it.
    seen.Merge(inner);
  }
  // inner lacks the skipped pieces, yet merged with known it is still the stretch's full range.
  return inner;
}

template <class BlockMay, class PointIs>
std::int64_t BlockExtremes::FirstInBlock(const ValueAt& value, int level, std::int64_t j, const BlockMay& blockMay,
                                         const PointIs& pointIs) const {
  const Level& l = levels_[static_cast<std::size_t>(level)];
  const float lo = l.low[static_cast<std::size_t>(j)];
  // An inexact block (NaN low) cannot be ruled out, so it is always searched.
  if (lo == lo && !blockMay(lo, l.high[static_cast<std::size_t>(j)], l.Nan(j))) return -1;
  if (level == 0) {
    for (std::int64_t i = j << ShiftOf(0), end = i + kFanout; i < end; ++i)
      if (pointIs(value(i))) return i;
    return -1;
  }
  for (std::int64_t c = j * kFanout, end = c + kFanout; c < end; ++c)
    if (const std::int64_t at = FirstInBlock(value, level - 1, c, blockMay, pointIs); at >= 0) return at;
  return -1;
}

template <class BlockMay, class PointIs>
std::int64_t BlockExtremes::FirstWhere(const ValueAt& value, std::int64_t a, std::int64_t b, const BlockMay& blockMay,
                                       const PointIs& pointIs) const {
  std::int64_t found = -1;
  Pieces(
      a, b, size_,
      [&](int level, std::int64_t j0, std::int64_t j1) {
        // Pieces calls back in ascending order; once found is set, the remaining runs and parts do
        // nothing.
        for (std::int64_t j = j0; j < j1 && found < 0; ++j) found = FirstInBlock(value, level, j, blockMay, pointIs);
      },
      [&](std::int64_t s, std::int64_t t) {
        for (std::int64_t i = s; i < t && found < 0; ++i)
          if (pointIs(value(i))) found = i;
      });
  return found;
}

ValueExtremes BlockExtremes::Of(const ValueAt& value, std::int64_t a, std::int64_t b) const {
  a = std::max<std::int64_t>(a, 0);
  const ValueRange r = RangeOf(value, a, b);
  ValueExtremes e;
  // low <= high only when there is a number; otherwise lowAt and highAt stay -1.
  if (r.low <= r.high) {
    e.low = r.low;
    e.high = r.high;
    e.lowAt = FirstWhere(
        value, a, b, [&r](float lo, float, bool) { return lo <= r.low; }, [&r](double v) { return v == r.low; });
    e.highAt = FirstWhere(
        value, a, b, [&r](float, float hi, bool) { return hi >= r.high; }, [&r](double v) { return v == r.high; });
  }
  if (r.nan)
    e.nanAt = FirstWhere(
        value, a, b, [](float, float, bool nan) { return nan; }, [](double v) { return std::isnan(v); });
  return e;
}

}  // namespace kolvat
