/*
 * Describes a panel's answer or event by its code. DecodePanelMessage finds the code's row in a
 * table of 16, checks that the data area holds the bytes that row reads, and calls the row's
 * describer. Each describer builds its text from translated patterns. Zone info and internal
 * events are passed to their own modules. If a describer meets an unknown sub-kind it returns
 * nullopt: the caller's text is left as it was, yet the result is still kDecoded.
 */
#include "zaltor/console/PanelMessageDecoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "zaltor/console/DecodeResult.h"
#include "zaltor/console/DecoderTexts.h"
#include "zaltor/console/NumberForms.h"
#include "zaltor/console/PanelInternalEvent.h"
#include "zaltor/console/PanelZoneInfo.h"
#include "zaltor/console/VersionText.h"

namespace zaltor::console {
namespace {

using namespace decoder_texts;

using Data = std::span<const uint8_t>;
// nullopt: a sub-kind without a text; the caller's text stays as it was.
using Text = std::optional<std::string>;

// Error bytes 1..4 map to the four known texts, so 4 gives DECIF_ErrorNotNow. Byte 0 and anything
// above 4 are shown in hex through DECIF_ErrorOther.
Text errorAnswer(Data d, std::size_t) {
    static constexpr std::array<const i18n::TNamedText *, 4> kKnownErrors = {
        &DECIF_ErrorChecksum,
        &DECIF_ErrorParameter,
        &DECIF_ErrorUnknownCommand,
        &DECIF_ErrorNotNow,
    };
    const uint8_t error = d[0];
    if (error >= 1 && error <= kKnownErrors.size())
        return std::string(i18n::text(*kKnownErrors[error - 1]));
    return i18n::format(DECIF_ErrorOther, {hex2(error)});
}

Text clockAnswer(Data d, std::size_t) {
    // The clock fields are BCD bytes 1..4, each shown as two decimal digits. Byte 0 is counted in
    // the row's 5 bytes but is not shown.
    const auto bcd = [&](std::size_t i) { return twoDigits(fromBcd(d[i])); };
    return i18n::format(DECIF_Clock, {bcd(1), bcd(2), bcd(3), bcd(4)});
}

Text keyCode(Data d, std::size_t) {
    // Byte 0 picks a password, shown from two BCD bytes, or a card, shown as four raw bytes in
    // hex. Any other kind gives no text.
    switch (d[0]) {
        case 0:
            return i18n::format(DECIF_PasswordCode, {hex2(fromBcd(d[1])) + hex2(fromBcd(d[2]))});
        case 1:
            return i18n::format(DECIF_CardCode,
                                {hex2(d[1]) + hex2(d[2]) + hex2(d[3]) + hex2(d[4])});
        default: return std::nullopt;
    }
}

Text keyIndex(Data d, std::size_t) {
    switch (d[0]) {
        case 0: return i18n::format(DECIF_PasswordIndex, {hex2(d[1])});
        case 1: return i18n::format(DECIF_CardIndex, {hex2(d[1])});
        default: return std::nullopt;
    }
}

// Only bytes 1, 2, 5 and 6 are shown; the row still requires 7 bytes.
Text controllerState(Data d, std::size_t) {
    return i18n::format(DECIF_ControllerState,
                        {decimal(d[1]), decimal(d[2]), decimal(d[5]), decimal(d[6])});
}

Text zoneInfo(Data d, std::size_t) { return describeZoneInfo(d.first<kZoneInfoBytes>()); }

// Bytes 0 and 1 are shown in decimal, then the eight mask bytes 2..9 in hex, each after a space.
// That is why the row needs 10 bytes.
Text sectionSetting(Data d, std::size_t) {
    std::string masks;
    for (uint8_t mask : d.subspan(2, 8)) masks += " " + hex2(mask);
    return i18n::format(DECIF_SectionSetting, {decimal(d[0]), decimal(d[1]), masks});
}

Text internalEvent(Data d, std::size_t) {
    return describeInternalEvent(d.first<kInternalEventBytes>());
}

Text blockAddress(Data d, std::size_t) {
    return i18n::format(DECIF_BlockAddress,
                        {decimal(d[0]), hex2(d[1]) + hex2(d[2]), decimal(d[3])});
}

Text lastPolledZone(Data d, std::size_t) {
    return i18n::format(DECIF_LastPolledZone, {decimal(d[0])});
}

Text channelSensors(Data d, std::size_t) {
    return i18n::format(DECIF_ChannelSensors, {zoneList(d.first(9))});
}

Text extraChannels(Data d, std::size_t) {
    return i18n::format(DECIF_ExtraChannels, {zoneList(d.first(5))});
}

// Byte 0 picks the arm delay or the alarm delay. Example: 01 0C FF gives the alarm delay 255 for
// zone 12. A translation may put the two values in either order.
Text zoneDelay(Data d, std::size_t) {
    switch (d[0]) {
        case 0: return i18n::format(DECIF_ZoneArmDelay, {decimal(d[1]), decimal(d[2])});
        case 1: return i18n::format(DECIF_ZoneAlarmDelay, {decimal(d[1]), decimal(d[2])});
        default: return std::nullopt;
    }
}

Text groupZones(Data d, std::size_t) {
    return i18n::format(DECIF_GroupZones, {decimal(d[0]), zoneList(d.subspan(1, 8))});
}

Text groupChannels(Data d, std::size_t) {
    return i18n::format(DECIF_GroupChannels, {decimal(d[0]), zoneList(d.subspan(1, 4))});
}

// This is the only row with a minimum of 0. It shows at most 12 bytes, bounded by both the
// reported length and the data area, so an empty area gives an empty version text rather than a
// refusal.
Text version(Data d, std::size_t length) {
    constexpr std::size_t kMaxVersionBytes = 12;
    const std::size_t shown = std::min({length, d.size(), kMaxVersionBytes});
    return i18n::format(DECIF_Version, {versionText(d.first(shown))});
}

// Every describer gets the whole data area and the caller's length; only version uses the length.
struct PanelCode {
    uint16_t code;
    std::size_t bytesRead;  // the data area must hold at least these
    Text (*describe)(Data data, std::size_t length);
};

constexpr std::array<PanelCode, 16> kPanelCodes = {{
    {3, 1, errorAnswer},
    {4, 5, clockAnswer},
    {5, 5, keyCode},
    {6, 2, keyIndex},
    {19, 7, controllerState},
    {85, kZoneInfoBytes, zoneInfo},
    {86, 10, sectionSetting},
    {87, kInternalEventBytes, internalEvent},
    {89, 4, blockAddress},
    {90, 1, lastPolledZone},
    {91, 9, channelSensors},
    {92, 5, extraChannels},
    {95, 3, zoneDelay},
    {123, 9, groupZones},
    {124, 5, groupChannels},
    {242, 0, version},
}};

}  // namespace

// The checks run in this order. Null data with a nonzero length is refused. An unknown code is
// refused. A data area shorter than the row's bytesRead is unreadable. Otherwise the result is
// decoded. The size check uses data.size(), not length.
int DecodePanelMessage(uint16_t code, std::span<const uint8_t> data, std::size_t length,
                       std::string &text) {
    if (data.data() == nullptr && length != 0) return kNoDescription;
    const auto row = std::find_if(kPanelCodes.begin(), kPanelCodes.end(),
                                  [code](const PanelCode &c) { return c.code == code; });
    if (row == kPanelCodes.end()) return kNoDescription;
    if (data.size() < row->bytesRead) return kUnreadable;
    if (Text described = row->describe(data, length)) text = std::move(*described);
    return kDecoded;
}

}  // namespace zaltor::console
