#include "lintra/nx/HandleTable.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace lintra::nx {
namespace {

int32_t TakeOpen(THandleTable<int> &table, int *object) {
    const int32_t handle = table.Take(object);
    table.Open(handle, object);
    return handle;
}

TEST(HandleTableTest, AFreshTableGivesTheLowestNumbersUntilFull) {
    THandleTable<int> table;
    std::array<int, 256> objects{};
    for (int32_t i = 0; i < 255; ++i) EXPECT_EQ(TakeOpen(table, &objects[static_cast<size_t>(i)]), i + 1);
    EXPECT_EQ(table.Take(&objects[255]), 0);
    EXPECT_EQ(table.Count(), 255);
}

// A stale holder of a freed handle meets "nothing" for as long as possible: the number comes
// back only after every never-used number and every number freed before it.
TEST(HandleTableTest, AFreedNumberComesBackOnlyAfterEveryOtherFreeNumber) {
    THandleTable<int> table;
    std::array<int, 300> objects{};
    size_t next = 0;
    ASSERT_EQ(TakeOpen(table, &objects[next++]), 1);
    ASSERT_EQ(TakeOpen(table, &objects[next++]), 2);
    EXPECT_TRUE(table.Release(1, &objects[0]));
    EXPECT_EQ(table.Find(1), nullptr);
    // 3..255 were never used: they come first, in order.
    for (int32_t handle = 3; handle <= 255; ++handle) ASSERT_EQ(TakeOpen(table, &objects[next++]), handle);
    EXPECT_EQ(TakeOpen(table, &objects[next++]), 1);  // the only free number left

    // Of several freed numbers the one freed longest ago comes first, whatever its value.
    EXPECT_TRUE(table.Release(200, &objects[199]));
    EXPECT_TRUE(table.Release(7, &objects[6]));
    EXPECT_TRUE(table.Release(100, &objects[99]));
    EXPECT_EQ(table.Count(), 252);
    EXPECT_EQ(TakeOpen(table, &objects[next++]), 200);
    EXPECT_EQ(TakeOpen(table, &objects[next++]), 7);
    EXPECT_EQ(TakeOpen(table, &objects[next++]), 100);
}

TEST(HandleTableTest, AnObjectIsFoundOnlyOnceOpenButAlwaysTakenWithTheRest) {
    THandleTable<int> table;
    int first = 0, second = 0;
    ASSERT_EQ(table.Take(&first), 1);
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.All(), std::vector<int *>{&first});
    table.Open(1, &second);  // not the object the slot holds
    EXPECT_EQ(table.Find(1), nullptr);
    table.Open(1, &first);
    EXPECT_EQ(table.Find(1), &first);
    ASSERT_EQ(table.Take(&second), 2);
    EXPECT_EQ(table.TakeAll(), (std::vector<int *>{&first, &second}));
    EXPECT_EQ(table.Count(), 0);
}

TEST(HandleTableTest, HandlesOutOfRangeNameNothing) {
    THandleTable<int> table;
    int object = 0;
    ASSERT_EQ(TakeOpen(table, &object), 1);
    for (int32_t handle : {0, -1, 256, INT32_MIN, INT32_MAX, 2}) {
        EXPECT_EQ(table.Find(handle), nullptr) << handle;
        EXPECT_FALSE(table.Release(handle, &object)) << handle;
        table.Open(handle, &object);
    }
    EXPECT_EQ(table.Count(), 1);
}

TEST(HandleTableTest, ReleaseLeavesASlotHeldByAnotherObject) {
    THandleTable<int> table;
    int first = 0, second = 0;
    ASSERT_EQ(TakeOpen(table, &first), 1);
    EXPECT_EQ(table.TakeAll().size(), 1u);
    table.Forget();
    ASSERT_EQ(TakeOpen(table, &second), 1);
    EXPECT_FALSE(table.Release(1, &first));  // the late release of an object the table no longer holds
    EXPECT_EQ(table.Find(1), &second);
    EXPECT_EQ(table.Count(), 1);
}

TEST(HandleTableTest, OnlyAnEmptyTableForgetsWhichNumbersWereUsed) {
    THandleTable<int> table;
    int first = 0, second = 0;
    ASSERT_EQ(TakeOpen(table, &first), 1);
    ASSERT_EQ(TakeOpen(table, &second), 2);
    ASSERT_TRUE(table.Release(1, &first));
    table.Forget();  // not empty: nothing forgotten
    EXPECT_EQ(TakeOpen(table, &first), 3);
    table.TakeAll();
    table.Forget();
    EXPECT_EQ(TakeOpen(table, &first), 1);
}

}  // namespace
}  // namespace lintra::nx
