#include "core/doc/point_history.h"

#include <new>

namespace kolvat {

bool PointHistory::Append(const HistoryPoint& p) {
  if (size_ == blocks_.size() * kBlockPoints) {
    if (blocks_.size() >= blockLimit_) return false;
    try {
      // Room in the index first, so a failure leaves nothing half-added.
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back(std::make_unique<Block>());
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  (*blocks_[size_ / kBlockPoints])[size_ % kBlockPoints] = p;
  ++size_;
  return true;
}

void PointHistory::Clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
}

std::size_t PointHistory::BytesHeld() const {
  return blocks_.size() * sizeof(Block) + blocks_.capacity() * sizeof(blocks_[0]);
}

}  // namespace kolvat
