#include "core/doc/encoded_column.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace kolvat {

namespace {

using Decimal = EncodedColumn::Decimal;
using Kind = Decimal::Kind;

// The top codes of an offset block; the offsets stay below them.
constexpr int kSpecialCodes = 6;
// A missing value in a block of doubles: a NaN no text parses to.
constexpr std::uint64_t kMissingBits = 0x7FF4'0000'0000'0A11ull;

std::uint64_t MaxCode(int width) { return width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1; }

// Special kinds take the codes from the top down, in the order of Kind after Number.
std::uint64_t SpecialCode(int width, Kind kind) { return MaxCode(width) - (static_cast<std::uint64_t>(kind) - 1); }

// Fixed-size reads: a graph pass decodes its column ends one by one.
template <class Code>
std::uint64_t ReadCode(const std::uint8_t* bytes, std::size_t i) {
  Code code;
  std::memcpy(&code, bytes + i * sizeof(Code), sizeof(Code));
  return code;
}

}  // namespace

void EncodedColumn::AppendBlock(std::span<const Decimal> values) {
  Block b;
  int lowest = kMaxExactPower;
  bool anyNumber = false;
  bool anyOther = false;
  for (const Decimal& d : values) {
    if (d.kind == Kind::Number && d.mantissa != 0) {
      lowest = std::min(lowest, static_cast<int>(d.power));
      anyNumber = true;
    }
    anyOther |= d.kind == Kind::Other;
  }
  if (!anyNumber) lowest = 0;
  // Every number as a mantissa in the block's common power; any that leaves the exact range
  // makes the block one of doubles.
  std::int64_t low = 0;
  std::int64_t high = 0;
  bool first = true;
  bool exact = !anyOther;
  for (const Decimal& d : values) {
    if (!exact) break;
    if (d.kind != Kind::Number) continue;
    std::int64_t scaled = d.mantissa;
    if (scaled != 0) {
      const int shift = d.power - lowest;
      if (shift > 15) {
        exact = false;
        break;
      }
      // Stops once past 2^53: one more step from below it cannot overflow.
      for (int s = 0; s < shift && scaled < kMaxExactMantissa && scaled > -kMaxExactMantissa; ++s) scaled *= 10;
      if (scaled >= kMaxExactMantissa || scaled <= -kMaxExactMantissa) {
        exact = false;
        break;
      }
    }
    low = first ? scaled : std::min(low, scaled);
    high = first ? scaled : std::max(high, scaled);
    first = false;
  }
  if (exact) {
    const auto range = static_cast<std::uint64_t>(high - low);
    for (int width : {1, 2, 4}) {
      if (range <= MaxCode(width) - kSpecialCodes) {
        b.width = static_cast<std::uint8_t>(width);
        break;
      }
    }
  }
  if (b.width == 0) b.width = 8;
  b.base = low;
  b.power = static_cast<std::int8_t>(lowest);
  b.bytes = std::make_unique<std::uint8_t[]>(values.size() * b.width);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Decimal& d = values[i];
    std::uint64_t code = 0;
    if (b.width == 8) {
      code = d.kind == Kind::Missing ? kMissingBits : std::bit_cast<std::uint64_t>(DecimalValue(d));
    } else if (d.kind != Kind::Number) {
      code = SpecialCode(b.width, d.kind);
    } else {
      std::int64_t scaled = d.mantissa;
      if (scaled != 0)
        for (int s = d.power; s > lowest; --s) scaled *= 10;
      code = static_cast<std::uint64_t>(scaled - low);
    }
    std::memcpy(b.bytes.get() + i * b.width, &code, b.width);  // little-endian: the low bytes
  }
  blocks_.push_back(std::move(b));
  size_ += values.size();
}

std::uint64_t EncodedColumn::Code(const Block& b, std::size_t i) const {
  switch (b.width) {
    case 1: return b.bytes[i];
    case 2: return ReadCode<std::uint16_t>(b.bytes.get(), i);
    case 4: return ReadCode<std::uint32_t>(b.bytes.get(), i);
    default: return ReadCode<std::uint64_t>(b.bytes.get(), i);
  }
}

double EncodedColumn::Value(std::size_t row) const {
  if (row >= size_) return std::numeric_limits<double>::quiet_NaN();
  const Block& b = blocks_[row / kBlockPoints];
  const std::uint64_t code = Code(b, row % kBlockPoints);
  if (b.width == 8)
    return code == kMissingBits ? std::numeric_limits<double>::quiet_NaN() : std::bit_cast<double>(code);
  const std::uint64_t top = MaxCode(b.width);
  if (code > top - kSpecialCodes) return DecimalValue(Decimal{0, 0, static_cast<Kind>(top - code + 1)});
  return ExactValue(b.base + static_cast<std::int64_t>(code), b.power);
}

bool EncodedColumn::IsMissing(std::size_t row) const {
  if (row >= size_) return true;
  const Block& b = blocks_[row / kBlockPoints];
  const std::uint64_t code = Code(b, row % kBlockPoints);
  return code == (b.width == 8 ? kMissingBits : SpecialCode(b.width, Kind::Missing));
}

std::size_t EncodedColumn::BytesHeld() const {
  std::size_t bytes = blocks_.capacity() * sizeof(Block);
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    const std::size_t count = std::min(kBlockPoints, size_ - k * kBlockPoints);
    bytes += count * blocks_[k].width;
  }
  return bytes;
}

std::vector<int> EncodedColumn::BlockWidths() const {
  std::vector<int> widths;
  for (const Block& b : blocks_) widths.push_back(b.width);
  return widths;
}

}  // namespace kolvat
