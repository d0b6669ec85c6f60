#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace kolvat {

// A bounded hand-over between the tick and the network thread. Pushing never waits on the
// taker: a full queue drops its oldest item and counts it, so a broker gone for an hour costs
// the limit's worth of memory and no more.
template <class T>
class DroppingQueue {
public:
  explicit DroppingQueue(std::size_t limit) : limit_(limit == 0 ? 1 : limit) {}

  void Push(T item) {
    std::lock_guard lock(mutex_);
    if (items_.size() == limit_) {
      items_.pop_front();
      ++dropped_;
    }
    items_.push_back(std::move(item));
  }

  // The oldest item, or nothing when the queue is empty.
  std::optional<T> TryPop() {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }

  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }
  std::uint64_t Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
  }
  std::size_t Limit() const { return limit_; }

private:
  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::deque<T> items_;
  std::uint64_t dropped_ = 0;
};

}  // namespace kolvat
