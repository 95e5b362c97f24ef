#pragma once
// The lines a "collect" client probe writes for the panel messages it took from the shared
// slots: every first parameter 1..count once, in order, then "done".
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "lintra/host/tests/ChildProcess.h"

inline void ExpectCollectedInOrder(ChildProcess &collector, int count) {
    for (int n = 1; n <= count; ++n) {
        auto line = collector.readLine();
        ASSERT_TRUE(line) << "message " << n;
        std::istringstream fields(*line);
        std::string word;
        int p1 = 0;
        fields >> word >> p1;
        ASSERT_EQ(word, "msg") << *line;
        EXPECT_EQ(p1, n) << "in order, none lost, none repeated";
    }
    EXPECT_EQ(collector.readLine(), "done");
    EXPECT_EQ(collector.wait(), 0);
}
