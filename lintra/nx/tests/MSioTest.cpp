// The serial link of an NX driver over a pseudo-terminal: closing an open port pauses on the
// link's clock before the port may be opened again; closing a closed one costs nothing.
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "lintra/nx/MSio.h"
#include "platform/Clock.h"

namespace lintra::nx {
namespace {

TEST(MSioTest, CloseOfAnOpenPortPausesAndReleasesIt) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string path = ::ttyname(slave);
    ::close(slave);
    tessel::ManualClock clock{0};
    TMSio link{clock};

    link.Close();
    EXPECT_EQ(clock.nowMs(), 0u);
    ASSERT_TRUE(link.Open(path, 9600)) << link.LastError();
    EXPECT_GE(link.WaitHandle(), 0);
    link.Close();
    EXPECT_EQ(clock.nowMs(), TMSio::kClosePauseMs);
    EXPECT_EQ(link.WaitHandle(), -1);
    EXPECT_FALSE(link.IsOpen());
    ASSERT_TRUE(link.Open(path, 9600)) << link.LastError();
    link.Close();
    EXPECT_EQ(clock.nowMs(), 2 * TMSio::kClosePauseMs);
    ::close(master);
}

}  // namespace
}  // namespace lintra::nx
