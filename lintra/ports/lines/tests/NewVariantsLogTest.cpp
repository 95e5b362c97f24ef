// The start exports without a window name themselves in the general log before the export
// they stand for does, so a site log tells which of the two a client called.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "lintra/include/lintra.h"
#include "lintra/ports/tests/LogRecords.h"
#include "platform/Registry.h"
#include "testsupport/TempDir.h"

namespace lintra {
namespace {

// Five of the new start exports are looked up by name in the built library and each is called
// once. Afterwards the general log must show, for every call, the new export's record directly
// followed by the record of the export it stands for.
TEST(NewVariantsLogTest, EachVariantWritesItsOwnLineFirst) {
    testsupport::IsolatedHost host;
    auto logging =
        tessel::RegKey::open(tessel::Hive::CurrentUser, "Software\\Tessel\\Logging", true);
    // Level 6 is needed on both keys, since every record compared below is written at level 6.
    // Line0 governs the general lintra.log, so a lower value on either key would leave those
    // records out.
    ASSERT_TRUE(logging && logging->writeDword("MaxLevel", 6));
    auto lines =
        tessel::RegKey::open(tessel::Hive::CurrentUser, "Software\\Tessel\\Lintra\\Logging", true);
    ASSERT_TRUE(lines && lines->writeDword("Line0", 6));
    {
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with
        // dlerror's text instead of at a later call.
        void *library = ::dlopen(LINTRA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        // Casts the dlsym result to the pointer type of the variable passed in and stores it
        // there. Returns false when the library does not export that name.
        const auto bound = [&](auto &export_, const char *name) {
            export_ = reinterpret_cast<std::remove_reference_t<decltype(export_)>>(
                ::dlsym(library, name));
            return export_ != nullptr;
        };
        // The pointer types come from the header's declarations, so the calls below use exactly
        // the signatures lintra.h declares.
        decltype(&::StartComNew) startCom, startIntCom, startNetCom;
        decltype(&::StartPanelNew) startPanel, startNetRS;
        ASSERT_TRUE(bound(startCom, "StartComNew") && bound(startIntCom, "StartIntComNew") &&
                    bound(startNetCom, "StartNetComNew") && bound(startPanel, "StartPanelNew") &&
                    bound(startNetRS, "StartNetRSNew"));
        // Line 300 is refused before anything opens.
        EXPECT_EQ(startCom(300, "p"), -4);
        EXPECT_EQ(startIntCom(300, "p"), -4);
        EXPECT_EQ(startNetCom(300, "p"), -4);
        EXPECT_EQ(startPanel(300, "p", 5), -4);
        EXPECT_EQ(startNetRS(300, "p", 5), -4);
        ::dlclose(library);
    }
    // The order is checked exactly. Each new export's record is followed by the older export's
    // record, which repeats the arguments with 0 as the extra third one, and each export keeps its
    // own spacing inside the parentheses.
    EXPECT_EQ(testing::logRecords(host.dir().path() / "lintra.log"),
              (std::vector<std::string>{
                  "6 StartComNew(300, p)", "6 StartCom(300, p, 0)",              //
                  "6 StartIntComNew(300, p)", "6 StartIntCom( 300, p, 0 )",      //
                  "6 StartNetComNew(300, p)", "6 StartNetCom( 300, p, 0 )",      //
                  "6 StartPanelNew(300, p, 5)", "6 StartPanel( 300, p, 0, 5 )",  //
                  "6 StartNetRSNew(300, p, 5)", "6 StartNetRS( 300, p, 0, 5 )",  //
              }));
}

}  // namespace
}  // namespace lintra
