/*
 * Tests a queue of fixed capacity that holds the latest values and their sum in a ring of storage.
 * InTimeOrder reads it from oldest to newest, while RawData shows the storage itself, so the tests
 * can tell the two orders apart.
 */
#include "num/circularqueue.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<double> InTimeOrder(const CCircularQueue &q) {
    std::vector<double> v;
    for (size_t i = 0; i < q.Size(); ++i)
        v.push_back(q[i]);
    return v;
}

} // namespace

TEST(CircularQueue, SlidesOverItsCapacity) {
    CCircularQueue q(3);
    EXPECT_TRUE(q.IsEmpty());
    for (double x : {1.0, 2.0, 3.0, 4.0, 5.0})
        q.PopfrontPushback(x);
    EXPECT_TRUE(q.IsFull());
    EXPECT_EQ(InTimeOrder(q), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(q.Sum(), 12);
    // Storage order differs from time order once the window has slid.
    EXPECT_EQ(std::vector<double>(q.RawData(), q.RawData() + 3), (std::vector<double>{4, 5, 3}));
    // The values 4 and 5 overwrote slots 0 and 1, so the oldest value, 3, is in slot 2.
    EXPECT_EQ(q.Index(0), 2u);

    q.Enqueue(6); // full: refused
    EXPECT_EQ(InTimeOrder(q), (std::vector<double>{3, 4, 5}));
    q.Dequeue();
    q.Enqueue(6);
    EXPECT_EQ(InTimeOrder(q), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(q.Sum(), 15);

    q.ShiftData(0.5);
    EXPECT_EQ(InTimeOrder(q), (std::vector<double>{4.5, 5.5, 6.5}));
    // The sum must follow the shift: 15 + 3 · 0.5 = 16.5.
    EXPECT_EQ(q.Sum(), 16.5);

    q.Clear();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.Capacity(), 3u);
    EXPECT_EQ(q.Sum(), 0);
    q.Dequeue(); // empty: nothing
    q.PopfrontPushback(7);
    EXPECT_EQ(q.Index(0), 0u); // a fresh start stores at the front of the storage
    EXPECT_EQ(InTimeOrder(q), (std::vector<double>{7}));
}

TEST(CircularQueue, StartsFullFromValues) {
    const double adValues[] = {2, 4, 8};
    CCircularQueue q(3, adValues);
    EXPECT_TRUE(q.IsFull());
    EXPECT_EQ(q.Sum(), 14);
    q.PopfrontPushback(16);
    EXPECT_EQ(InTimeOrder(q), (std::vector<double>{4, 8, 16}));

    // Capacity 0 is allowed: nothing is stored and no call may touch the storage.
    CCircularQueue none(0, adValues);
    none.PopfrontPushback(1);
    none.ShiftData(1);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.Sum(), 0);
}
