// The library's unload ends every driver with its thread and its lines, a pass in progress first.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/DriverApi.h"
#include "lintra/nx/tests/DriverFixture.h"

namespace lintra::nx::test {
namespace {

using UnloadTest = DriverFixture;

// The unload (DestroyAllDrivers, its step for the drivers) is seen to begin, to end the running
// driver, and to go no further while the other driver's pass is held; that pass still serves its
// line before the line goes.
TEST_F(UnloadTest, UnloadWaitsForAPassInProgressThenDestroysEveryDriverWithItsLines) {
    const int32_t running = NewDriver();
    const int32_t held = NewDriver();
    NewLine(running);
    NewLine(held);
    DriverCommand(running, CD_Start, 0, 0);
    ASSERT_TRUE(StartHeld(held));
    FakeDriver *heldDriver = Driver(held);
    ASSERT_TRUE(Driver(running)->WaitPasses(1));

    std::atomic<bool> unloaded{false};
    std::thread unload([&] {
        DestroyAllDrivers();
        unloaded = true;
    });
    ASSERT_TRUE(Eventually([] { return DriverCount() == 0; }));
    ASSERT_TRUE(Eventually([] { return FakeLine::alive.load() == 1; }));  // the running driver's line
    const int serves = FakeLine::serves.load();
    // Any sign that it went on: it returned, the line went, or the driver went under its pass.
    EXPECT_FALSE(Within(200, [&] {
        return unloaded.load() || FakeLine::alive.load() == 0 || FakeDriver::deletedInsidePass.load();
    }));
    EXPECT_EQ(FakeLine::serves.load(), serves);
    heldDriver->Release();
    unload.join();
    EXPECT_TRUE(unloaded.load());
    EXPECT_EQ(FakeLine::serves.load(), serves + 1) << "the held pass served its line before the line went";
    EXPECT_EQ(DriverCount(), 0);
    EXPECT_EQ(LineCount(), 0);
    EXPECT_EQ(FakeLine::alive.load(), 0);
}

}  // namespace
}  // namespace lintra::nx::test
