/*
 * Turns a network controller event code and its bytes into text. Codes 100, 101, 102 and 104 map
 * to fixed texts. Any other code is formatted with its bytes in hex. The result is kDecoded,
 * except kNoDescription for a null buffer with a nonzero length.
 */
#include "zaltor/console/NetControllerMessageDecoder.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "zaltor/console/DecodeResult.h"
#include "zaltor/console/DecoderTexts.h"
#include "zaltor/console/NumberForms.h"

namespace zaltor::console {
namespace {

using namespace decoder_texts;

constexpr std::array<std::pair<uint16_t, const i18n::TNamedText *>, 4> kKnownEvents = {{
    {100, &DECIF_NetOk},
    {101, &DECIF_NetLinkLost},
    {102, &DECIF_NetLinkRestored},
    {104, &DECIF_NetPollingDone},
}};

}  // namespace

int DecodeNetControllerMessage(uint16_t code, std::span<const uint8_t> data, std::size_t length,
                               std::string &text) {
    if (data.data() == nullptr && length != 0) return kNoDescription;
    for (const auto &[known, knownText] : kKnownEvents) {
        if (known == code) {
            text = i18n::text(*knownText);
            return kDecoded;
        }
    }
    std::string bytes;
    // min guards against a length larger than the span: a length of 10 with 4 bytes shows 4 bytes.
    for (uint8_t byte : data.first(std::min(length, data.size()))) bytes += " " + hex2(byte);
    text = i18n::format(DECIF_NetEvent, {hex2(code), bytes});
    return kDecoded;
}

}  // namespace zaltor::console
