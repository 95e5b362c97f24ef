/*
 * Turns a configuration image into the ordered list of panel commands that writes it, then runs
 * that list. writePlan appends, in order: the poll-order blocks with the empty slots after them,
 * the P03 block addresses, the last zone number, three commands per used zone slot, a card and a
 * password row per user, and a row per section and quarter. Each planned step carries its texts
 * and whether the operation flag is tested before it. writeSequence sends the steps one by one
 * under guardSequence and stops at the first step that ends the sequence.
 */
#include "zaltor/config/sequences/WriteSequence.h"

#include <algorithm>
#include <initializer_list>

#include "zaltor/config/BlockTypes.h"
#include "zaltor/config/sequences/SequenceTexts.h"

namespace zaltor {
namespace {

using namespace sequence_texts;

shell::PanelCommand command(uint16_t code, std::initializer_list<uint8_t> params) {
    shell::PanelCommand c;
    c.code = code;
    std::copy(params.begin(), params.end(), c.params.begin());
    c.count = static_cast<uint16_t>(params.size());
    return c;
}

// The command of a 12-byte row: its bytes 0 and 1 replaced, `count` bytes sent.
shell::PanelCommand rowCommand(uint16_t code, const KeyRow &row, uint8_t b0, uint8_t b1, uint16_t count) {
    shell::PanelCommand c;
    c.code = code;
    // Bytes past count are copied as well but not sent: keys send 6 of the row's 12 bytes and
    // sections send 10.
    std::copy(row.begin(), row.end(), c.params.begin());
    c.params[0] = b0;
    c.params[1] = b1;
    c.count = count;
    return c;
}

// For address 261, high gives 1 and low gives 5, since 261 is 1*256+5.
uint8_t high(int32_t address) { return static_cast<uint8_t>(address >> 8); }
uint8_t low(int32_t address) { return static_cast<uint8_t>(address); }

uint8_t typeCode(const BlcRecord &block) {
    // A type name with no known code is sent as kUnknownTypeCode; the plan does not fail on it.
    return blockTypeCode(blockTypeByDbName(block.typeName)).value_or(kUnknownTypeCode);
}

void blocksAndZoneCount(std::vector<PlannedStep> &plan, const ConfigImage &image) {
    const int n = static_cast<int>(image.blocks.size());
    for (int j = 1; j <= n; ++j) {
        const BlcRecord &b = image.blocks[j - 1];
        plan.push_back({command(92, {static_cast<uint8_t>(j), high(b.address), low(b.address), typeCode(b)}),
                        {j, current(SERV_RS_WritingBlock), numbered(SERV_RS_WriteBlockError, j),
                         current(SERV_RS_WriteBlockFailed), "Порядок опроса"},
                        true});
    }
    // Slots n+1 to kPollSlots are each written with address 0xFFFF and kEmptySlotType; when n is
    // at least kPollSlots this loop adds nothing.
    for (int c = n + 1; c <= kPollSlots; ++c)
        plan.push_back({command(92, {static_cast<uint8_t>(c), 0xFF, 0xFF, kEmptySlotType}),
                        {c, current(SERV_RS_WritingBlock), numbered(SERV_RS_WriteBlockError, c),
                         current(SERV_RS_WriteBlockFailed), "Пустые блоки"},
                        true});
    for (int j = 1; j <= n; ++j) {
        const BlcRecord &b = image.blocks[j - 1];
        // Only P03 blocks get command 102 with no flag test. Its error text carries the block's
        // p03Number, while the item stays the slot j.
        if (blockTypeByDbName(b.typeName) != kP03BlockType) continue;
        plan.push_back({command(102, {static_cast<uint8_t>(b.p03Number), high(b.address), low(b.address)}),
                        {j, current(SERV_RS_WritingBlock), numbered(SERV_RS_WriteP03BlockError, b.p03Number),
                         current(SERV_RS_WriteP03BlockFailed), "Р03 блоки"},
                        false});
    }
    // Shown with the poll-order number that follows the last one written.
    const int item = std::max(n, kPollSlots) + 1;
    const std::string text = current(SERV_RS_WriteZoneCountFailed);
    // A zone count outside 0..kZoneSlots is clamped before it becomes a byte, so -3 is sent as 0.
    plan.push_back({command(94, {static_cast<uint8_t>(std::clamp(image.zoneCount, 0, ConfigImage::kZoneSlots))}),
                    {item, current(SERV_RS_WritingZoneCount), text, text, "Последняя опраш. зона"},
                    false});
}

void zones(std::vector<PlannedStep> &plan, const ConfigImage &image) {
    for (int s = 1; s <= ConfigImage::kZoneSlots; ++s) {
        const ZoneSlot &z = image.zones[s - 1];
        // A zone number of 0 marks an unused slot, which gets no commands.
        if (z.zoneNumber == 0) continue;
        const int zone = z.zoneNumber;
        // Grd is bit 0, Inv bit 1, ShContr bit 2 and AutoSet bit 5. With Grd 1, Inv 0, ShContr 1
        // and AutoSet 1 the byte is 1+4+32 = 0x25. The shifts bind before |, so no parentheses are
        // needed.
        const auto flags = static_cast<uint8_t>(z.grd | z.inv << 1 | z.shContr << 2 | z.autoSet << 5);
        // The item shown is the slot s, while the error texts name the zone number; only this
        // first command of a zone tests the flag.
        plan.push_back({command(82, {z.zoneNumber, flags}),
                        {s, withNumber(SERV_RS_WritingZone, s), numbered(SERV_RS_WriteZoneError, zone),
                         current(SERV_RS_WriteZoneFailed), "Настройка для зоны"},
                        true});
        plan.push_back({command(103, {0, z.zoneNumber, z.delaySet}),
                        {s, withNumber(SERV_RS_WritingSetDelay, s), numbered(SERV_RS_WriteSetDelayError, zone),
                         current(SERV_RS_WriteSetDelayFailed), "Отлож. постановка для зоны"},
                        false});
        plan.push_back({command(103, {1, z.zoneNumber, z.delaySns}),
                        {s, withNumber(SERV_RS_WritingAlarmDelay, s), numbered(SERV_RS_WriteAlarmDelayError, zone),
                         current(SERV_RS_WriteAlarmDelayFailed), "Отлож. срабатывание для зоны"},
                        false});
    }
}

void keysAndSections(std::vector<PlannedStep> &plan, const ConfigImage &image) {
    // Card rows put 1 in byte 0 and the user in byte 1, password rows put 0 there, and both send 6
    // bytes; every one of these steps tests the flag.
    for (int u = 0; u < ConfigImage::kUsers; ++u)
        plan.push_back({rowCommand(8, image.cards[u], 1, static_cast<uint8_t>(u), 6),
                        {u, withNumber(SERV_RS_WritingCard, u), numbered(SERV_RS_WriteCardError, u),
                         current(SERV_RS_WriteCardFailed), "Карта (код)"},
                        true});
    // User 0 has no password on the panel.
    for (int u = 1; u < ConfigImage::kUsers; ++u)
        plan.push_back({rowCommand(8, image.passwords[u], 0, static_cast<uint8_t>(u), 6),
                        {u, withNumber(SERV_RS_WritingPassword, u), numbered(SERV_RS_WritePasswordError, u),
                         current(SERV_RS_WritePasswordFailed), "Карта (пароль)"},
                        true});
    // Section rows put the section in byte 0 and the quarter in byte 1, and send 10 bytes of each
    // row.
    for (int r = 0; r < ConfigImage::kSections; ++r)
        for (int q = 0; q < ConfigImage::kQuarters; ++q)
            plan.push_back({rowCommand(84, image.sections[r][q], static_cast<uint8_t>(r), static_cast<uint8_t>(q), 10),
                            {r, withNumber(SERV_RS_WritingSection, r), numbered(SERV_RS_WriteSectionError, r),
                             current(SERV_RS_WriteSectionFailed), "Разделы"},
                            true});
}

}  // namespace

std::vector<PlannedStep> writePlan(const ConfigImage &image) {
    std::vector<PlannedStep> plan;
    blocksAndZoneCount(plan, image);
    zones(plan, image);
    keysAndSections(plan, image);
    return plan;
}

SequenceResult writeSequence(shell::EngineContext &ctx, shell::PanelConnection &connection, const ConfigImage &image) {
    return guardSequence(ctx, connection, [&] {
        // One reply record is reused for every step; the write keeps none of the replies.
        LintraEventRecord reply{};
        for (const PlannedStep &step : writePlan(image))
            if (const auto end = runStep(ctx, connection, step, reply)) return *end;
        return SequenceResult::Completed;
    });
}

}  // namespace zaltor
