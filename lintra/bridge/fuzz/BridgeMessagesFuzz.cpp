// Feeds arbitrary NX line messages and replies to the bridged lines: two panels on one scripted
// T2 line served by their driver's passes (messages, queued commands, a direct exchange) and a
// line-controller master on a scripted T3 line (fetched messages, queued commands). Each record
// of the input is: a selector byte, a four-character code, a count byte (0xFF: a negative
// count, 0xFE: more than the record's data), then up to 40 data bytes. Dropping what is no frame
// is allowed; reading past a message, a frame or a unit table is not.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lintra/bridge/NXIntLcbMaster.h"
#include "lintra/bridge/NXPultControl.h"
#include "lintra/bridge/NXPultsDriver.h"
#include "lintra/bridge/tests/FakeNXLine.h"
#include "lintra/ports/lines/com_unit.h"
#include "lintra/runtime/CommonProc.h"

namespace {

using namespace lintra;
using namespace lintra::bridge;
using testing::FakeNXLine;
using testing::FakeNXLineState;

intptr_t Ignore(void *, intptr_t) { return 0; }

// The next message of the input, or false at its end.
bool NextMessage(std::string_view &input, uint8_t &selector, nx::TNXMsg &msg) {
    constexpr size_t kHead = 6;
    constexpr size_t kMaxData = 40;
    if (input.size() < kHead) return false;
    selector = static_cast<uint8_t>(input[0]);
    msg = nx::TNXMsg{};
    std::copy_n(input.begin() + 1, 4, msg.code);
    const auto count = static_cast<uint8_t>(input[5]);
    input.remove_prefix(kHead);
    const size_t data = std::min<size_t>({count < 0xFE ? count : kMaxData, kMaxData, input.size()});
    std::copy_n(input.begin(), data, msg.data);
    input.remove_prefix(data);
    msg.count = count == 0xFF ? -static_cast<int32_t>(data) - 1 : count == 0xFE ? 100000 : static_cast<int32_t>(data);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    std::string_view input(reinterpret_cast<const char *>(bytes), size);
    LineState::Reset();
    for (uint8_t unit : {0, 5, 7, 250, 255}) LineState::SetUnitMaskByte(2, unit / 8, 0xFF);
    tessel::ManualClock clock{1000};

    auto panelLine = std::make_shared<FakeNXLineState>();
    std::unique_ptr<TNXPultControl> panels[2];
    const uint8_t addresses[2] = {5, 0xFB};
    for (int i = 0; i < 2; ++i) {
        panels[i] = std::make_unique<TNXPultControl>(10 + i, addresses[i], testing::OpenerFor(panelLine), clock);
        panels[i]->setEventTarget(TEventTarget{DeliveryMode::Callback, 0, &Ignore});
        if (!panels[i]->InitCom("lin0003", 10 + i)) return 0;
    }
    panels[0]->SendComMsg(PanelFrame::connectionRestored(4), 0);
    const std::shared_ptr<TNXPultsDriver> driver = TNXPultsDriver::OfLine(3);

    auto unitLine = std::make_shared<FakeNXLineState>();
    unitLine->lineType = 5;
    FakeNXLine unitLink{unitLine};
    auto queue = TFrameQueue::Create(16);
    PolicySettings policy;
    TNXIntLCBMaster master{2, unitLink, *queue, clock, policy, {[](const PanelFrame &) {}, nullptr}};
    master.setPolling(true);

    uint8_t selector = 0;
    nx::TNXMsg msg{};
    while (NextMessage(input, selector, msg)) {
        switch (selector % 5) {
        case 0:
            panelLine->incoming.push_back(msg);
            driver->Step();
            break;
        case 1: {  // a direct exchange answered with the message
            panelLine->reply = msg;
            panelLine->replyResult = selector & 0x80 ? -1 : 0;
            EventRecord reply{};
            panels[selector >> 3 & 1]->SendCmdGetRepl(PanelFrame::internal(4, 0x56), reply);
            break;
        }
        case 2:  // a queued command, sent in the next pass
            panelLine->results[nx::CD_SendCmd] = selector & 0x80 ? -1 : 0;
            panels[0]->SendComMsg(PanelFrame::fromBytes(std::span(msg.data, 4)), 0);
            driver->Step();
            break;
        case 3:
            unitLine->incoming.push_back(msg);
            master.ServeContr();
            break;
        default:  // a queued command to a unit, answered with the message
            unitLine->reply = msg;
            unitLine->replyResult = selector & 0x80 ? -1 : 0;
            queue->Put(PanelFrame::fromBytes(std::span(msg.data, 4)));
            master.ServeContr();
            break;
        }
        clock.advance(100);
    }
    return 0;
}
