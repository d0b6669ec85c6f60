#include "core/doc/point_history.h"

#include <algorithm>
#include <new>

namespace kolvat {

bool PointHistory::Append(const HistoryPoint& p) {
  if (size_ == blocks_.size() * kBlockPoints) {
    if (blocks_.size() >= blockLimit_) return false;
    try {
      // Room in the index first, so a failure leaves nothing half-added; the index grows
      // geometrically, so its copies stay rare as well.
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<std::size_t>(16, 2 * blocks_.capacity()));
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
