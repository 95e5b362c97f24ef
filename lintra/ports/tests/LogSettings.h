#pragma once
// Log levels for a test, stored as the library's settings in the test's isolated host; the
// library takes them at its next settings load (CommonProcLoad, or loading the library).
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "platform/Registry.h"

namespace lintra::testing {

inline void SetUserDword(std::string_view key, std::string_view name, uint32_t value) {
    auto k = tessel::RegKey::open(tessel::Hive::CurrentUser, key, true);
    ASSERT_TRUE(k && k->writeDword(name, value)) << key << "\\" << name;
}

}  // namespace lintra::testing
