// Arbitrary bytes from a client of ncx-sim, delivered in pieces whose sizes the first byte
// chooses, through the line reader to a controller with a password and equipment behind two
// slots (panels 1 and 2 with small rings at slot 0, units 0 and 1 at slot 3), so that a
// configuration lets line packets reach both line models. Whatever it answers must be packets
// ended by CR: the controller's own (kind 1, line F) or a line's (kind 2 or 3, lines 0..E).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "sim/ncx/NcxEquipment.h"
#include "sim/ncx/NcxStream.h"
#include "sim/serve/WireLog.h"

namespace {

bool expected(const sim::NcxPacket &p) {
    if (p.kind == 1) return p.line == sim::NcxPacket::kControllerLine;
    return (p.kind == 2 || p.kind == 3) && p.line < sim::kLineSlots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace sim;
    if (size == 0) return 0;
    static WireLog log;
    static const bool opened = log.open("/dev/null");
    (void)opened;
    const CivilTime start{2026, 3, 5, 9, 4, 0};
    NcxEquipment equipment;
    equipment.slot(0)->panels.add(Panel(1, AnswerFormat::Long, start, 0, 4));
    equipment.slot(0)->panels.add(Panel(2, AnswerFormat::Long, start, 0, 4));
    equipment.slot(3)->units.add(0);
    equipment.slot(3)->units.add(1);
    equipment.slot(3)->units.find(1)->unit.events().push_back(makeFrame(1, 0x20, Bytes{7}));
    NcxController controller(NcxSettings{"secret", "V1"}, equipmentLines(equipment));
    NcxStream stream(controller, log);
    size_t piece = data[0] % 16 + 1;
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        size_t n = std::min(piece, rest.size());
        for (const Reply &r : stream.receive(rest.first(n), 0, 0).replies) {
            std::string text(r.tx.bytes.begin(), r.tx.bytes.end());
            if (text.empty() || text.back() != '\r') __builtin_trap();
            text.pop_back();
            size_t begin = 0;
            while (begin < text.size()) {
                size_t end = std::min(text.find('\r', begin), text.size());
                auto packet = parsePacket(std::string_view(text).substr(begin, end - begin));
                if (!packet || !expected(*packet)) __builtin_trap();
                begin = end + 1;
            }
        }
        rest = rest.subspan(n);
    }
    return 0;
}
