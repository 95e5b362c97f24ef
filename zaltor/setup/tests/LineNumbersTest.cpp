/*
 * Checks LineNumbers as a pool of eight numbers, 1 to 8, handed out lowest free first and refused
 * once exhausted.
 */
#include "zaltor/setup/LineNumbers.h"

#include <gtest/gtest.h>

namespace zaltor::setup {
namespace {

TEST(ConnectionLineNumbers, LowestFreeOfEight) {
    LineNumbers lines;
    for (uint16_t expected = 1; expected <= 8; ++expected) EXPECT_EQ(lines.take(), expected);
    EXPECT_EQ(lines.take(), std::nullopt);

    lines.release(5);
    lines.release(3);
    // Released in order 5 then 3, yet 3 comes back first: the lowest free number wins, not release
    // order.
    EXPECT_EQ(lines.take(), 3);
    EXPECT_EQ(lines.take(), 5);

    // Numbers that were never handed out change nothing.
    for (const uint16_t outside : {0, 9, 65535}) lines.release(outside);
    EXPECT_EQ(lines.take(), std::nullopt);
    EXPECT_FALSE(lines.inUse(0));
    EXPECT_FALSE(lines.inUse(9));
}

}  // namespace
}  // namespace zaltor::setup
