// The general-log trail of creating a queue, which shows how far a failed line start got.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lintra/ports/queues.h"
#include "lintra/ports/tests/LogRecords.h"
#include "lintra/ports/tests/LogSettings.h"
#include "lintra/runtime/CommonProc.h"
#include "testsupport/TempDir.h"

namespace lintra {
namespace {

using testing::SetUserDword;

// The records every Create call writes before it decides whether to build the queue, in order;
// each expectation below repeats this block once per call, whether the call succeeds or not.
const std::vector<std::string> kCreated = {
    "4 before inherited create", "4 TQueue^ inherited create",
    "4 before GetMem",           "4 After GetMem",
    "4 before FillChar",         "4 After fillchar",
    "4 TQueue created inside",   "4 Setting QSize",
};

// Takes head by value and returns it extended, so callers can nest calls on kCreated without
// altering it.
std::vector<std::string> concat(std::vector<std::string> head,
                                const std::vector<std::string> &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct QueueLogTest : ::testing::Test {
    testsupport::IsolatedHost host;

    // The store values must be written before CommonProcLoad, which reads them only while loading.
    void SetUp() override {
        SetUserDword("Software\\Tessel\\Logging", "MaxLevel", 10);
        SetUserDword("Software\\Tessel\\Lintra\\Logging", "Line0", 4);
        CommonProcLoad();
    }
    void TearDown() override { CommonProcUnload(); }

    // Unloads first, which deletes every logger, and only then reads lintra.log; the unload in
    // TearDown then finds nothing left to delete.
    std::vector<std::string> records() {
        CommonProcUnload();
        return lintra::testing::logRecords(host.dir() / "lintra.log");
    }
};

// ASize carries the element size, 16 bytes for Frame and 4 for int32_t, and only the int32_t queue
// adds "using Integer"; the records of both calls appear in call order.
TEST_F(QueueLogTest, SizedQueueNamesItsElementSize) {
    struct Frame {
        uint8_t bytes[16];
    };
    ASSERT_NE(TQueue<Frame>::Create(10400), nullptr);
    ASSERT_NE(TQueue<int32_t>::Create(2), nullptr);
    const std::vector<std::string> sized = {"4 Setting elSize", "4 FElSize = 0 , ASize=16",
                                            "4 Now setting size logically",
                                            "4 Set elssize succeeded"};
    const std::vector<std::string> integers = {"4 Setting elSize", "4 FElSize = 0 , ASize=4",
                                               "4 Now setting size logically", "4 using Integer",
                                               "4 Set elssize succeeded"};
    EXPECT_EQ(records(), concat(concat(concat(kCreated, sized), kCreated), integers));
}

// Capacity 32768 is refused with a reason before the failure record, capacity 1 with the failure
// record alone; both calls return null.
TEST_F(QueueLogTest, RefusedCapacitiesLeaveNoQueue) {
    ASSERT_EQ(TQueue<int32_t>::Create(32768), nullptr);
    ASSERT_EQ(TQueue<int32_t>::Create(1), nullptr);
    EXPECT_EQ(records(), concat(concat(kCreated, {"4 TQueue more them max elements requested",
                                                  "4 TQueue was not created"}),
                                concat(kCreated, {"4 TQueue was not created"})));
}

}  // namespace
}  // namespace lintra
