/*
 * Turns a panel's internal event record into one line of text. Byte 0 picks a row of a 32-entry
 * table of patterns, bytes 1 and 2 fill that pattern's parameters, and bytes 7 and 8 give the
 * event number. Types past the table are shown as a hex code. The result is then wrapped in the
 * DECIF_InternalEvent pattern, which holds the number and the description.
 */
#include "zaltor/console/PanelInternalEvent.h"

#include <array>
#include <string_view>

#include "zaltor/console/DecoderTexts.h"
#include "zaltor/console/NumberForms.h"

namespace zaltor::console {
namespace {

using namespace decoder_texts;

// Row i is event type i; "{1}" and "{2}" stand for the first and second parameter in decimal.
constexpr std::array<const i18n::TNamedText *, 32> kEventTexts = {
    &DECIF_EvLineShort,
    &DECIF_EvLineRestored,
    &DECIF_EvZoneAlarm,
    &DECIF_EvKeyChanged,
    &DECIF_EvZoneArmed,
    &DECIF_EvZoneDisarmed,
    &DECIF_EvGroupArmedMenu,
    &DECIF_EvTimeSet,
    &DECIF_EvGroupArmedKey,
    &DECIF_EvGroupDisarmedKey,
    &DECIF_EvGroupDisarmedMenu,
    &DECIF_EvConfigChanged,
    &DECIF_EvAlarmOff,
    &DECIF_EvUserDeleted,
    &DECIF_EvBlockBreak,
    &DECIF_EvLoopShort,
    &DECIF_EvLoopBreak,
    &DECIF_EvChannelOff,
    &DECIF_EvChannelOn,
    &DECIF_EvZoneFire,
    &DECIF_EvDetector,
    &DECIF_EvPowerCharging,
    &DECIF_EvNoMains,
    &DECIF_EvPowerOff,
    &DECIF_EvPowerFault,
    &DECIF_EvBlockLinkRestored,
    &DECIF_EvZoneMonitored,
    &DECIF_EvZoneUnmonitored,
    &DECIF_EvFireWarning,
    &DECIF_EvQueueCleared,
    &DECIF_EvBlockOpened,
    &DECIF_EvAlarmWarning,
};

// Copies the pattern and replaces each "{1}" or "{2}" with the decimal parameter; other text is
// copied as it stands. Example: "user {2} armed zone {1}" with 3 and 12 gives "user 12 armed zone
// 3". Near the end, substr returns a shorter view, so a trailing "{1" is copied as plain text.
std::string fillParameters(std::string_view pattern, uint8_t first, uint8_t second) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 3) == "{1}") {
            text += decimal(first);
            // Skips the marker's other two characters; the loop's ++i passes the third.
            i += 2;
        } else if (pattern.substr(i, 3) == "{2}") {
            text += decimal(second);
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace

std::string describeInternalEvent(std::span<const uint8_t, kInternalEventBytes> event) {
    const uint8_t type = event[0];
    // The number is big-endian over bytes 7 and 8: 01 02 gives 258.
    const unsigned number = event[7] * 256u + event[8];
    // A type of 32 or more, for example 0x28, is shown as the hex code "28" through
    // DECIF_InternalEventCode.
    const std::string described =
        type < kEventTexts.size()
            ? fillParameters(i18n::text(*kEventTexts[type]), event[1], event[2])
            : i18n::format(DECIF_InternalEventCode, {hex2(type)});
    return i18n::format(DECIF_InternalEvent, {decimal(number), described});
}

}  // namespace zaltor::console
