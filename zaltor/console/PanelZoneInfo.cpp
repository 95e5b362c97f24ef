/*
 * Builds the text of a zone information answer. It starts with the zone number and then appends,
 * in order, the set flag bits, the loop state, the running-timer mark, the block model and a
 * nonzero timer value. An M38 block stops right after the zone number. A loop state or model with
 * no table row adds nothing.
 */
#include "zaltor/console/PanelZoneInfo.h"

#include <array>
#include <string_view>
#include <utility>

#include "zaltor/console/DecoderTexts.h"
#include "zaltor/console/NumberForms.h"

namespace zaltor::console {
namespace {

using namespace decoder_texts;

constexpr uint8_t kModelMask = 0xF0;
constexpr uint8_t kM38Model = 0xA0;  // an M38 block reports none of the other fields
constexpr uint8_t kLoopStateMask = 0x70;
constexpr uint8_t kTimerRunningBit = 0x80;

// Flag bit i of the answer is row i.
constexpr std::array<const i18n::TNamedText *, 6> kFlagTexts = {
    &DECIF_ZoneArmed,    &DECIF_LoopInverted,  &DECIF_LoopMonitored,
    &DECIF_DelayedAlarm, &DECIF_DelayedArming, &DECIF_AutoArming,
};

using Coded = std::pair<uint8_t, const i18n::TNamedText *>;

constexpr std::array<Coded, 5> kLoopStateTexts = {{
    {0x00, &DECIF_LoopNormal},
    {0x10, &DECIF_LoopAlarm},
    {0x20, &DECIF_LoopShort},
    {0x30, &DECIF_LoopBreak},
    {0x40, &DECIF_NoBlock},
}};

constexpr std::array<Coded, 4> kModelTexts = {{
    {0x40, &DECIF_FireBlockM31},
    {0x30, &DECIF_GuardBlockM32},
    {0x50, &DECIF_ControlBlockM33},
    {0x70, &DECIF_FireBlockAck},
}};

template <std::size_t N>
std::string_view textOf(const std::array<Coded, N> &table, uint8_t value) {
    for (const auto &[key, text] : table)
        if (key == value) return i18n::text(*text);
    return {};
}

}  // namespace

// The bytes are: 0 is the zone, 1 the flags, 2 the state (loop bits 0x70, timer bit 0x80), 3 the
// model in its high nibble, 4 the timer. Example: 01 C2 20 30 0F gives zone 1, inverted (bit 1 of
// 0xC2), short (0x20), M32 (0x30) and timer 15.
std::string describeZoneInfo(std::span<const uint8_t, kZoneInfoBytes> info) {
    const uint8_t zone = info[0], flags = info[1], state = info[2], model = info[3] & kModelMask,
                  timer = info[4];
    std::string text = i18n::format(DECIF_ZoneInfo, {decimal(zone)});
    // A block model designation, the same in every language.
    if (model == kM38Model) return text + " M38";
    // Only bits 0..5 have texts, so bits 6 and 7 of the flags, as in 0xC2, add nothing.
    for (std::size_t bit = 0; bit < kFlagTexts.size(); ++bit)
        if (flags & (1u << bit)) text += i18n::text(*kFlagTexts[bit]);
    // Loop values 0x50, 0x60 and 0x70 match no row and add an empty view.
    text += textOf(kLoopStateTexts, state & kLoopStateMask);
    if (state & kTimerRunningBit) text += i18n::text(DECIF_AlarmTimerRunning);
    text += textOf(kModelTexts, model);
    if (timer != 0) text += i18n::format(DECIF_AlarmTimer, {decimal(timer)});
    return text;
}

}  // namespace zaltor::console
