#pragma once
// An NX line over a driver that only records the packets the line sends, on a manual clock:
// tests drive the line's Serve and hand it the controller's packets themselves, so poll cycles,
// time-outs and waits for the link run in microseconds.
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/NXAddressSet.h"
#include "lintra/nx/NXCommBuff.h"
#include "lintra/nx/NXLineTx.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/nx/tests/NXPacketText.h"
#include "lintra/ports/PanelFrame.h"
#include "platform/Clock.h"
#include "testsupport/Hex.h"
#include "testsupport/TempDir.h"

namespace lintra::nx::test {

struct RigClock {
    tessel::ManualClock clock{1000};
};

class PacketDriver final : private RigClock, public TCommDriver {
public:
    static constexpr int32_t kHandle = 77;

    PacketDriver() : TCommDriver(clock) { Attach(kHandle); }

    bool Connect() override { return true; }
    bool Disconnect() override { return true; }
    bool ReadPkt(TCommBuff &) override { return false; }
    bool SendPkt(TCommBuff &buffer) override {
        auto &packet = dynamic_cast<TNXCommBuff &>(buffer);
        if (!packet.BuildHeader()) return false;
        sent.emplace_back(reinterpret_cast<const char *>(packet.data), static_cast<size_t>(packet.length));
        return sendWorks;
    }
    int32_t ProcessPkt(TCommBuff &) override { return 0; }
    int32_t SendBuf(const uint8_t *, int32_t) override { return 0; }
    int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) override {
        if (cmd == CD_SetQryDelay) paces.push_back(static_cast<int>(p1));
        return TCommDriver::DoCmd(cmd, p1, p2);
    }
    tessel::ManualClock &Time() { return clock; }

    std::vector<std::string> sent;
    std::vector<int> paces;
    bool sendWorks = true;

protected:
    uint32_t DrvExecute() override { return 1; }
};

// One line of type L at slot 0 of its own driver, logging everything into CommDrv77.log.
template <typename L>
class LineRig {
public:
    explicit LineRig(const std::string &params = "") {
        line = std::make_unique<L>(driver);
        line->SetLineNumber(driver.AddLine(line.get(), 0));
        const TParamList logAll = TParamList::FromText("LogLevel=9");
        driver.Init(&logAll);
        const TParamList list = TParamList::FromText(params.c_str());
        line->Init(&list);
    }
    ~LineRig() { line.reset(); }

    int32_t Serve() { return line->Notify(TCommLine::evServe, nullptr); }
    void Connect() { line->Notify(TCommLine::evConnect, nullptr); }
    void Disconnect() { line->Notify(TCommLine::evDisconnect, nullptr); }
    // A packet of the controller as the driver routes it.
    int32_t Feed(const std::string &text) {
        TNXCommBuff packet;
        Receive(packet, text);
        packet.ParseHeader();
        return line->Notify(TCommLine::evReadPkt, &packet);
    }
    int32_t Cmd(int32_t cmd, intptr_t p1 = 0, intptr_t p2 = 0) { return line->DoCmd(cmd, p1, p2); }
    int32_t Send(const TNXMsg &msg) { return Cmd(CD_SendCmd, reinterpret_cast<intptr_t>(&msg)); }
    void Poll(std::initializer_list<int> units) {
        TNXAddressSet set;
        for (int unit : units) set.Add(unit);
        Cmd(CD_SetQueryList, reinterpret_cast<intptr_t>(set.Bytes().data()));
    }
    // The messages waiting for the client, as "CODE hex-data", taken.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        TNXMsg msg{};
        while (Cmd(CD_GetMsg, reinterpret_cast<intptr_t>(&msg)) > 0) {
            std::string text(msg.code, 4);
            if (msg.count > 0) text += " " + testsupport::toHex({msg.data, static_cast<size_t>(msg.count)});
            taken.push_back(text);
        }
        return taken;
    }
    std::vector<std::string> TakeSent() { return std::exchange(driver.sent, {}); }
    // Serves and answers every line system command (list loads, message numbers) until none is
    // left; a T2 line's list load is followed by the controller's own empty cycle.
    void Settle() {
        // A pass may only queue (the lists go into the system queue first): two idle passes end it.
        for (int i = 0, idle = 0; i < 400 && idle < 2; ++i) {
            const size_t before = driver.sent.size();
            Serve();
            idle = driver.sent.size() == before ? idle + 1 : 0;
            if (idle) continue;
            const std::string &last = driver.sent.back();
            const std::string kind(1, static_cast<char>('0' + line->TypeDigit()));
            const std::string head = "T" + kind + "L0";
            const std::string code = last.substr(4, 4);
            if (code[0] == 'S' && code[2] == '0' && (code[3] == '2' || code[3] == '6')) {
                Feed(head + "A" + code.substr(1) + "D00");
                if (kind == "2") Feed(head + "A203D00");
            } else if (code == "S205" || code == "G205") {
                Feed(head + "A205D02" + last.substr(11, 2));
            }
        }
    }
    // A connected line whose lists are loaded, polling when asked.
    void Up(std::initializer_list<int> units, bool polling = true) {
        Poll(units);
        Connect();
        Settle();
        TakeSent();
        Take();
        if (polling) Cmd(CD_StartQuery);
    }
    std::string Log() {
        std::ifstream in("CommDrv77.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Logged(const std::string &text) { return Log().find(text) != std::string::npos; }

    testsupport::IsolatedHost host;
    PacketDriver driver;
    std::unique_ptr<L> line;
};

// A 13-byte panel message frame as a T2 poll carries it, in packet characters.
inline std::string PanelMessageHex(int unit, uint16_t number, uint8_t type = 4) {
    PanelFrame frame{};
    frame.bytes = {0xAD, static_cast<uint8_t>(unit), 0x57, type, 1, 2, 3, 4, 5, 6,
                   static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number & 0xFF)};
    FrameChecksum(frame);
    return testsupport::toHex(frame.wire());
}

inline std::string Hex2(int value) {
    const char *digits = "0123456789ABCDEF";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}

// A T2 poll message packet of line 0.
inline std::string PollMessage(int unit, uint16_t number) {
    std::string hex = PanelMessageHex(unit, number);
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    return "T2L0A203D" + Hex2(static_cast<int>(hex.size())) + hex;
}

}  // namespace lintra::nx::test
