// Feeds arbitrary packet lines to a connected, polling NX line as the driver routes them, with a
// pass of the line and a step of the clock after each; the client takes whatever reaches it.
// The first byte chooses the protocol (T2 or T3). Refusals are allowed (they drop the link, and
// the line starts afresh); reading past a message, a unit table or a queue is not.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "lintra/nx/NXLineT2.h"
#include "lintra/nx/NXLineT3.h"
#include "lintra/nx/tests/LineRig.h"

namespace {

using namespace lintra::nx;

void Check(bool condition) {
    if (!condition) std::abort();
}

void Run(std::unique_ptr<TNXLineTx> line, test::PacketDriver &driver, std::string_view input) {
    line->SetLineNumber(driver.AddLine(line.get(), 0));
    TNXAddressSet units;
    for (int unit : {0, 1, 5, 0x12, 254, 255}) units.Add(unit);
    line->DoCmd(CD_SetQueryList, reinterpret_cast<intptr_t>(units.Bytes().data()), 0);
    line->DoCmd(CD_StartQuery, 0, 0);
    line->Notify(TCommLine::evConnect, nullptr);
    while (!input.empty()) {
        const size_t end = std::min(input.find('\n'), input.size());
        TNXCommBuff packet;
        packet.length = static_cast<int32_t>(std::min<size_t>(end, TNXCommBuff::kMaxPacket));
        std::copy_n(input.begin(), packet.length, packet.data);
        input.remove_prefix(std::min(end + 1, input.size()));
        const bool routed = packet.ParseHeader() && packet.line == 0;
        if (routed && line->Notify(TCommLine::evReadPkt, &packet) < 0) {
            line->Notify(TCommLine::evDisconnect, nullptr);
            line->Notify(TCommLine::evConnect, nullptr);
        }
        if (line->Notify(TCommLine::evServe, nullptr) < 0) {
            line->Notify(TCommLine::evDisconnect, nullptr);
            line->Notify(TCommLine::evConnect, nullptr);
        }
        driver.Time().advance(500);
        TNXMsg msg{};
        while (line->DoCmd(CD_GetMsg, reinterpret_cast<intptr_t>(&msg), 0) > 0) Check(msg.count >= 0 && msg.count <= 256);
        Check(line->DoCmd(CD_SndQCount, 0, 0) == 0);
        driver.sent.clear();
    }
    line->StatisticsTable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    test::PacketDriver driver;
    const TParamList quiet = TParamList::FromText("LogLevel=0");
    driver.Init(&quiet);
    const std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);
    if (data[0] & 1) {
        Run(std::make_unique<TNXLineT3>(driver), driver, input);
    } else {
        Run(std::make_unique<TNXLineT2>(driver), driver, input);
    }
    return 0;
}
