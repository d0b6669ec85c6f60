#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "core/doc/history_point.h"

namespace kolvat {

// The acquisition history: every point in order, in blocks of 1000 points that never move, so a
// week of points (600,000) is never copied as a whole when the history grows.
class PointHistory {
public:
  static constexpr std::size_t kBlockPoints = 1000;

  // Appends a copy; false when no memory was left for a new block (nothing held is lost).
  bool Append(const HistoryPoint& p);
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // i must be below Size(); debug builds stop on any other.
  const HistoryPoint& At(std::size_t i) const {
    assert(i < size_);
    return (*blocks_[i / kBlockPoints])[i % kBlockPoints];
  }
  // Removes every point and releases the storage.
  void Clear();
  // Bytes held for the points (blocks and their index), for the memory figure.
  std::size_t BytesHeld() const;

  // Caps the number of blocks; reaching the cap behaves as running out of memory.
  void SetBlockLimit(std::size_t blocks) { blockLimit_ = blocks; }

private:
  using Block = std::array<HistoryPoint, kBlockPoints>;
  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t size_ = 0;
  std::size_t blockLimit_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace kolvat
