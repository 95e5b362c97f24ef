#include "zaltor/config/ImageDiff.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "zaltor/config/BlockTypes.h"
#include "zaltor/config/ImageDiffTexts.h"

namespace zaltor {
namespace {

using namespace imagediff_texts;

class Differences {
public:
    template <typename Value>
    void Compare(const std::string &place, const i18n::TNamedText &field, const Value &expected, const Value &panel) {
        if (expected == panel) return;
        lines_.push_back(i18n::format(DIFF_Line, {place, i18n::text(field), Text(expected), Text(panel)}));
    }
    std::vector<std::string> Lines() && { return std::move(lines_); }

private:
    static std::string Text(uint8_t byte) {
        char text[3];
        std::snprintf(text, sizeof text, "%02X", byte);
        return text;
    }
    static std::string Text(int32_t number) { return std::to_string(number); }
    static std::string Text(const std::vector<uint8_t> &bytes) {
        std::string text;
        for (uint8_t byte : bytes) text += (text.empty() ? "" : " ") + Text(byte);
        return text;
    }

    std::vector<std::string> lines_;
};

std::string Numbered(const i18n::TNamedText &text, size_t number) { return i18n::format(text, {std::to_string(number)}); }

std::string Listed(const std::vector<int> &numbers) {
    std::string text;
    for (int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
}

// The type code the panel keeps for a block; names that share a code (M39 and M32) are the same
// block to the panel.
int32_t TypeCode(const std::string &name) {
    int index = blockTypeByDbName(name);
    if (index == 0) index = blockTypeByFileName(name);
    return blockTypeCode(index).value_or(0);
}

// What a key or section command takes to the panel of a row: its bytes 0 and 1 are replaced by
// the command's own (kind, user or section, quarter) and only `sent` bytes go.
std::vector<uint8_t> Sent(const KeyRow &row, size_t sent) { return {row.begin() + 2, row.begin() + sent}; }

// The write fills the poll slots after the last block with an empty marker at address FFFF,
// where no block answers; they read back as blocks but are none.
size_t BlocksKept(const std::vector<BlcRecord> &slots) {
    constexpr int32_t kEmptySlotAddress = 0xFFFF;
    size_t n = slots.size();
    while (n > 0 && slots[n - 1].address == kEmptySlotAddress) --n;
    return n;
}

constexpr size_t kKeyBytesSent = 6;
constexpr size_t kSectionBytesSent = 10;

void CompareBlocks(const ConfigImage &expected, const ConfigImage &panel, Differences &d,
                   std::vector<std::string> &notChecked) {
    const size_t readable = std::min(expected.blocks.size(), size_t{ConfigImage::kPollSlots});
    const size_t kept = BlocksKept(panel.blocks);
    d.Compare(std::string(i18n::text(DIFF_PollOrder)), DIFF_BlockCount, static_cast<int32_t>(readable),
              static_cast<int32_t>(kept));
    std::vector<int> beyond;
    std::vector<int> p03;
    for (size_t i = 0; i < expected.blocks.size(); ++i) {
        const BlcRecord &block = expected.blocks[i];
        const int position = static_cast<int>(i + 1);
        if (blockTypeByDbName(block.typeName) == kP03BlockType) p03.push_back(position);
        if (i >= readable) {
            beyond.push_back(position);
            continue;
        }
        if (i >= kept) continue;
        const std::string place = Numbered(DIFF_Block, i + 1);
        d.Compare(place, DIFF_Address, block.address, panel.blocks[i].address);
        d.Compare(place, DIFF_TypeCode, TypeCode(block.typeName), TypeCode(panel.blocks[i].typeName));
    }
    if (!beyond.empty())
        notChecked.push_back(
            i18n::format(DIFF_BlocksNotReached, {Listed(beyond), std::to_string(ConfigImage::kPollSlots)}));
    if (!p03.empty()) notChecked.push_back(i18n::format(DIFF_P03NotRead, {Listed(p03)}));
}

void CompareZones(const ConfigImage &expected, const ConfigImage &panel, Differences &d,
                  std::vector<std::string> &notChecked) {
    const int32_t zoneCountSent = std::clamp(expected.zoneCount, 0, ConfigImage::kZoneSlots);
    d.Compare(std::string(i18n::text(DIFF_Panel)), DIFF_ZoneCount, zoneCountSent, panel.zoneCount);
    // The panel keeps a zone by its number: where two slots carry one number, the later write
    // is the one it holds.
    std::map<int, const ZoneSlot *> sent;
    for (const ZoneSlot &slot : expected.zones)
        if (slot.zoneNumber != 0) sent[slot.zoneNumber] = &slot;
    const int reached = std::clamp(panel.zoneCount, 0, ConfigImage::kZoneSlots);
    std::vector<int> beyond;
    for (const auto &[number, slot] : sent) {
        if (number > reached) {
            beyond.push_back(number);
            continue;
        }
        const ZoneSlot &read = panel.zones[static_cast<size_t>(number - 1)];
        const std::string place = Numbered(DIFF_Zone, static_cast<size_t>(number));
        d.Compare(place, DIFF_Grd, slot->grd, read.grd);
        d.Compare(place, DIFF_Inv, slot->inv, read.inv);
        d.Compare(place, DIFF_ShortControl, slot->shContr, read.shContr);
        d.Compare(place, DIFF_TriggerDelay, int32_t{slot->delaySns}, int32_t{read.delaySns});
        d.Compare(place, DIFF_ArmDelay, int32_t{slot->delaySet}, int32_t{read.delaySet});
        d.Compare(place, DIFF_AutoArm, slot->autoSet, read.autoSet);
    }
    if (!beyond.empty())
        notChecked.push_back(i18n::format(DIFF_ZonesNotReached, {Listed(beyond), std::to_string(reached)}));
}

void CompareKeys(const ConfigImage &expected, const ConfigImage &panel, Differences &d) {
    for (size_t u = 0; u < ConfigImage::kUsers; ++u) {
        const std::string user = Numbered(DIFF_User, u);
        d.Compare(user, DIFF_Card, Sent(expected.cards[u], kKeyBytesSent), Sent(panel.cards[u], kKeyBytesSent));
        // User 0 has no password on the panel: the write never sends one.
        if (u != 0)
            d.Compare(user, DIFF_Password, Sent(expected.passwords[u], kKeyBytesSent),
                      Sent(panel.passwords[u], kKeyBytesSent));
    }
    for (size_t n = 0; n < ConfigImage::kSections; ++n) {
        for (size_t q = 0; q < ConfigImage::kQuarters; ++q) {
            d.Compare(i18n::format(DIFF_SectionQuarter, {std::to_string(n), std::to_string(q + 1)}), DIFF_Mask,
                      Sent(expected.sections[n][q], kSectionBytesSent), Sent(panel.sections[n][q], kSectionBytesSent));
        }
    }
}

}  // namespace

ImageComparison compareWithPanel(const ConfigImage &expected, const ConfigImage &panel) {
    Differences d;
    ImageComparison result;
    CompareBlocks(expected, panel, d, result.notChecked);
    CompareZones(expected, panel, d, result.notChecked);
    CompareKeys(expected, panel, d);
    result.differences = std::move(d).Lines();
    return result;
}

}  // namespace zaltor
