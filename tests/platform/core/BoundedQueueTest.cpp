// The queue between two threads: order, the bound the sender waits at, and
// the two ways of ending it.
#include "platform/core/BoundedQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using platform::BoundedQueue;

TEST(BoundedQueueTest, ItemsArriveInOrderAcrossThreadsAndTheSenderWaitsAtTheBound) {
  BoundedQueue<int> queue(4);
  std::atomic<int> taken{0};
  std::atomic<int> mostAhead{0};
  std::vector<int> received;
  std::thread receiver([&] {
    // pop returns an empty optional only after close and once the queue is drained, which ends the
    // loop; every item pushed before close still arrives.
    while (auto item = queue.pop()) {
      received.push_back(*item);
      ++taken;
    }
  });
  for (int i = 0; i < 10000; ++i) {
    ASSERT_TRUE(queue.push(i));
    // Once a push returns, at most the bound is waiting beyond what was taken.
    const int ahead = i + 1 - taken.load();
    if (ahead > mostAhead) mostAhead = ahead;
  }
  queue.close();
  receiver.join();
  ASSERT_EQ(received.size(), 10000u);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(received[static_cast<size_t>(i)], i);
  // The receiver may have taken an item without yet counting it.
  EXPECT_LE(mostAhead.load(), 4 + 1);
}

TEST(BoundedQueueTest, AFullQueueHoldsTheSenderUntilAnItemIsTaken) {
  BoundedQueue<std::string> queue(2);
  ASSERT_TRUE(queue.push("a"));
  ASSERT_TRUE(queue.push("b"));
  std::atomic<bool> popped{false};
  std::atomic<bool> sentAfterPop{false};
  std::thread sender([&] {
    EXPECT_TRUE(queue.push("c"));
    // If push("c") returned only after a slot was freed, it reads popped as true, because popped
    // is set before the pop.
    sentAfterPop = popped.load();
  });
  popped = true;
  EXPECT_EQ(queue.pop(), "a");
  sender.join();
  EXPECT_TRUE(sentAfterPop) << "the third item went in before the first was taken";
  EXPECT_EQ(queue.pop(), "b");
  EXPECT_EQ(queue.pop(), "c");
}

TEST(BoundedQueueTest, ClosingDrainsWhileCancellingDropsAndReleasesTheSender) {
  {
    SCOPED_TRACE("closed");
    BoundedQueue<int> queue(3);
    queue.push(1);
    queue.push(2);
    // After close, push refuses new items, but the queued 1 and 2 still pop before nullopt.
    queue.close();
    EXPECT_FALSE(queue.push(3));
    EXPECT_EQ(queue.pop(), 1);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_EQ(queue.pop(), std::nullopt);
  }
  {
    SCOPED_TRACE("cancelled with a sender waiting");
    BoundedQueue<int> queue(1);
    queue.push(1);
    std::atomic<int> refused{-1};
    // The queue of capacity 1 is full, so this push blocks until cancel releases it with false.
    std::thread sender([&] { refused = queue.push(2) ? 0 : 1; });
    queue.cancel();
    sender.join();
    EXPECT_EQ(refused.load(), 1);
    // Unlike close, cancel drops the queued 1.
    EXPECT_EQ(queue.pop(), std::nullopt);
  }
  {
    SCOPED_TRACE("cancelled with a receiver waiting");
    BoundedQueue<int> queue(1);
    // A receiver waiting on an empty queue is released by cancel with nullopt.
    std::thread receiver([&] { EXPECT_EQ(queue.pop(), std::nullopt); });
    queue.cancel();
    receiver.join();
  }
}
