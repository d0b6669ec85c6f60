#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/text/exact_decimal.h"

namespace kolvat {

// One column of a recorded data file, in blocks of kBlockPoints. Each block keeps the narrowest
// exact code that fits it: offsets from a base in a common power of ten, or the doubles themselves.
// Why compressed: a week of recording (600,000 lines of 35 fields) as doubles would take 284 B per
// point, four times the live history's 72; coded so, bench_recorded_data measures 52.3 B per point.
class EncodedColumn {
public:
  static constexpr std::size_t kBlockPoints = 1000;
  using Decimal = ExactDecimal;

  // Appends one block (at most kBlockPoints values; only the last block may hold fewer).
  void AppendBlock(std::span<const Decimal> values);
  std::size_t Size() const { return size_; }
  // NaN for a missing value (see IsMissing) and for a row at or beyond Size().
  double Value(std::size_t row) const;
  bool IsMissing(std::size_t row) const;
  std::size_t BytesHeld() const;
  // Bytes per value of each block's code (1, 2, 4 or 8), for tests of the encoding.
  std::vector<int> BlockWidths() const;

private:
  struct Block {
    std::int64_t base = 0;
    std::int8_t power = 0;
    std::uint8_t width = 0;  // 1, 2 or 4: offsets; 8: doubles
    std::unique_ptr<std::uint8_t[]> bytes;
  };
  std::uint64_t Code(const Block& b, std::size_t i) const;
  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

}  // namespace kolvat
