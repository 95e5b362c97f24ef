// A language file installed after start-up reaches every table and message, with the values
// where the translation puts them.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "zaltor/console/ConsoleTexts.h"
#include "zaltor/console/DecoderTexts.h"
#include "zaltor/console/NetControllerMessageDecoder.h"
#include "zaltor/console/OperatorCommands.h"
#include "zaltor/console/PanelMessageDecoder.h"
#include "zaltor/console/tests/DecoderCase.h"
#include "zaltor/i18n/ResourceStrings.h"

namespace zaltor::console {
namespace {

// Installs, for every decoder and console text name, the translations found in a small
// resource-string file, so only the listed names change. TearDown restores the built-in texts so
// that later tests see them again.
struct TranslatedTexts : ::testing::Test {
    void SetUp() override {
        std::vector<const i18n::TNamedText *> names(std::begin(decoder_texts::kAllTexts),
                                                    std::end(decoder_texts::kAllTexts));
        names.insert(names.end(), std::begin(texts::kAllTexts), std::end(texts::kAllTexts));
        // Values use %N for format arguments, which a translation may reorder, and {N} in event
        // rows, which fillParameters fills.
        i18n::installTexts(names, i18n::ResourceStrings::parse(R"([ResourceStrings]
00000_Decoders_DECIF_InternalEvent='%2 (event %1)'
00000_Decoders_DECIF_InternalEventCode='type %1h'
00000_Decoders_DECIF_EvZoneArmed='user {2} armed zone {1}'
00000_Decoders_DECIF_ErrorNotNow='Busy'
00000_Decoders_DECIF_ZoneAlarmDelay='alarm delay %2 s, zone %1'
00000_Decoders_DECIF_ZoneInfo='Zone %1:'
00000_Decoders_DECIF_LoopInverted=' inverted,'
00000_Decoders_DECIF_LoopShort=' short,'
00000_Decoders_DECIF_GuardBlockM32=' M32,'
00000_Decoders_DECIF_AlarmTimer=' timer %1 s'
00000_Decoders_DECIF_NetLinkLost='Link lost'
00000_Decoders_DECIF_NetEvent='[%2] event %1'
00000_Console_CHOIS_GuardOn='Arm'
00000_Console_CHOIS_ZoneCommandEcho='zone %2: %1'
)"));
    }
    void TearDown() override { i18n::restoreBuiltInTexts(); }
};

TEST_F(TranslatedTexts, DecodersReadTheirTablesAtTheTimeOfUse) {
    // Example, first case: type 4 takes the translated ZoneArmed pattern and fills it with 3 and
    // 12. Bytes 01 02 make event 258, and '%2 (event %1)' wraps the result. In the second case,
    // 0x28 is past the 32 rows, so the code text is used.
    expectTexts(DecodePanelMessage, {
        {87, "04 03 0C 00 00 00 00 01 02", 9, "user 12 armed zone 3 (event 258)"},
        {87, "28 03 0C 00 00 00 00 01 02", 9, "type 28h (event 258)"},
        {3, "04", 1, "Busy"},
        {95, "01 0C FF", 3, "alarm delay 255 s, zone 12"},
        // Untranslated rows keep their built-in text beside the translated ones.
        {85, "01 C2 20 30 0F", 5, "Zone 1: inverted, short, M32, timer 15 s"},
        {85, "01 01 20 30 00", 5, "Zone 1: зона на охране, short, M32,"},
    });
    // Code 101 needs no data. For 0x57, each data byte is shown in hex after a space, inside the
    // translated brackets.
    expectTexts(DecodeNetControllerMessage, {
        {101, "", 0, "Link lost"},
        {0x57, "57 03", 2, "[ 57 03] event 57"},
    });
}

TEST_F(TranslatedTexts, CommandCaptionsAndEcho) {
    EXPECT_EQ(commandCaption(OperatorCommand::GuardOn), "Arm");
    // Zone commands use the zone echo pattern with the caption as %1 and the zone text as %2.
    // GuardOff keeps its built-in caption inside the translated pattern. SetTime takes no zone and
    // gives "=> " plus its built-in caption.
    EXPECT_EQ(consoleEcho(OperatorCommand::GuardOn, "7"), "zone 7: Arm");
    EXPECT_EQ(consoleEcho(OperatorCommand::GuardOff, "7"), "zone 7: Снять с охраны");
    EXPECT_EQ(consoleEcho(OperatorCommand::SetTime, "7"), "=> Установить время");
}

}  // namespace
}  // namespace zaltor::console
