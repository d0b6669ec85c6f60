/*
 * Tests DroppingQueue, a bounded queue whose Push on a full queue drops its oldest item and counts
 * it, first with one thread and then with a pusher racing the popping thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/publish/message_queue.h"

namespace kolvat {
namespace {

TEST(DroppingQueue, AFullQueueDropsItsOldestAndCountsIt) {
  DroppingQueue<int> q(3);
  for (int i = 1; i <= 5; ++i) q.Push(i);
  // Capacity 3 with pushes 1 to 5: pushing 4 drops 1 and pushing 5 drops 2, so two are counted and
  // 3, 4, 5 remain in order.
  EXPECT_EQ(q.Dropped(), 2u);
  std::vector<int> out;
  while (auto v = q.TryPop()) out.push_back(*v);
  EXPECT_EQ(out, (std::vector<int>{3, 4, 5}));
  EXPECT_FALSE(q.TryPop());
}

TEST(DroppingQueue, EveryItemIsTakenOrCountedAcrossThreads) {
  DroppingQueue<int> q(16);
  constexpr int kItems = 20000;
  std::vector<int> taken;
  std::atomic<bool> finished{false};
  std::thread pusher([&] {
    for (int i = 0; i < kItems; ++i) q.Push(i);
    finished = true;
  });
  for (;;) {
    const bool last = finished;  // read before the pop: nothing is pushed after it
    if (auto v = q.TryPop())
      taken.push_back(*v);
    else if (last)
      break;
  }
  pusher.join();
  // No item is lost or taken twice: each pushed number is either popped or counted as dropped.
  EXPECT_EQ(taken.size() + q.Dropped(), static_cast<std::size_t>(kItems));
  for (std::size_t i = 1; i < taken.size(); ++i) ASSERT_LT(taken[i - 1], taken[i]);  // order kept
}

}  // namespace
}  // namespace kolvat
