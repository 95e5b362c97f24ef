/*
 * Keeps, for each panel address, the number of the last poll message accepted from it, and keeps
 * the controller's copy of that number in step by queuing "S205" messages with the address and
 * number. Replies arrive through StatUnit. An "E205" mismatch resends the stored number or first
 * asks the panel's newest message with "G205". The "A201" answer to that "G205" goes to
 * LastMessage. Each poll message has its 13-byte frame read, and PollMessage drops it when its
 * number repeats the stored one. numbers_ shares unitsMutex_ with the base class's polled_ list,
 * because client commands and the driver thread both touch it.
 */
#include "lintra/nx/NXLineT2.h"

#include <cstdio>
#include <span>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/CommDriver.h"
#include "lintra/nx/NXMsgCodec.h"
#include "lintra/ports/PanelFrame.h"
#include "lintra/runtime/CharFunc.h"
#include "lintra/runtime/Logger.h"

namespace lintra::nx {

namespace {

// Table handed to Become. A kNoCode slot marks a code this line type lacks, and base code that
// checks for kNoCode skips that step.
constexpr NXCodeTable kT2Codes = {{
    {'S', '2', '0', '1'}, {'S', '2', '0', '3'}, {'S', '2', '0', '4'}, {'S', '2', '0', '2'}, {'S', '2', '0', '6'},
    {'G', '2', '0', '3'}, kNoCode,              kNoCode,              {'A', '2', '0', '1'}, {'A', '2', '0', '2'},
    kNoCode,              {'A', '2', '0', '3'}, {'A', '2', '0', '4'}, {'A', '2', '0', '5'}, kNoCode,
    {'E', '2', '0', '1'}, {'E', '2', '0', '2'}, {'E', '2', '0', '3'}, {'E', '2', '0', '4'},
}};

// Codes this line uses directly, outside the table.
constexpr std::string_view kSetNumber = "S205";
constexpr std::string_view kAskLast = "G205";
constexpr std::string_view kNumberMismatch = "E205";
constexpr std::string_view kAnswer = "A201";
// A panel frame is 13 bytes. The low nibble of its first byte must equal 13, and its last byte is
// the checksum of the first twelve.
constexpr int kPanelMessageBytes = 13;

// Uppercase hex padded with zeros to digits, e.g. Hex(10, 2) gives "0A". A wider value prints in
// full.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace

// Become installs the table with type digit 2 and line type 4, reruns the base Init and enables
// the line.
TNXLineT2::TNXLineT2(TCommDriver &driver) : TNXLineTx(driver) { Become(kT2Codes, 2, kType); }

// The base Init runs first, then IgnoreSetNumber is read. Any value above 0 turns SetMsgNumber
// into a logged no-op.
bool TNXLineT2::Init(const TParamList *params) {
    TNXLineTx::Init(params);
    ignoreSetNumber_.store(ParamsCopy().IntValue("IgnoreSetNumber", 0));
    return true;
}

// The address is cut to its low byte, so 0x105 reads entry 5. The lock is needed because client
// commands and the driver thread both write numbers_.
uint16_t TNXLineT2::MsgNumber(int address) {
    std::lock_guard lock(unitsMutex_);
    return numbers_[static_cast<uint8_t>(address)];
}

// CD_GetMsg is left out of the log because it would flood it. The address is the low byte of p1
// and the number the low 16 bits of p2. Every other command goes to the base.
int32_t TNXLineT2::DoCmd(int32_t cmd, intptr_t p1, intptr_t p2) {
    if (cmd != CD_GetMsg) Log(8, "TNXLineT2.DoCmd:: CMD=" + std::to_string(cmd));
    switch (cmd) {
    case CD_SetMsgNumber:
        return SetMsgNumber(static_cast<int>(p1 & 0xFF), static_cast<uint16_t>(p2 & 0xFFFF));
    case CD_GetMsgNumber:
        return GetMsgNumber(static_cast<int>(p1 & 0xFF));
    default:
        return TNXLineTx::DoCmd(cmd, p1, p2);
    }
}

int32_t TNXLineT2::Ev_ReadPkt(TCommBuff &buffer) {
    auto *packet = dynamic_cast<TNXCommBuff *>(&buffer);
    if (!packet || !PacketOfMine(*packet, "TNXLineT2")) return -1;
    // After a list load the controller polls once on its own; the answer only opens that cycle.
    if (Has(sfSysCmd) && (Is(LastSent(), rcQueryList) || Is(LastSent(), rcSecondList))) {
        // AwaitOwnCycle does the system-reply bookkeeping that ReadLinePacket would do. It also
        // marks a cycle as running for up to kOwnCycleWaitMs, so Serve starts no cycle of its own
        // meanwhile. This list answer is never passed to StatUnit.
        AwaitOwnCycle(kOwnCycleWaitMs);
        return 0;
    }
    return ReadLinePacket(*packet);
}

std::optional<TNXLineT2::PanelMessage> TNXLineT2::ReadPanelMessage(const TNXMsg &msg) {
    // The length check and the nibble check both reject a message that is too short or does not
    // declare 13 bytes.
    if (msg.count < kPanelMessageBytes || (msg.data[0] & 0x0F) != kPanelMessageBytes) return std::nullopt;
    const std::span<const uint8_t> frame(msg.data, kPanelMessageBytes);
    if (ChecksumOf(frame.first(kPanelMessageBytes - 1)) != frame.back()) return std::nullopt;
    // The number is big-endian in bytes 10 and 11: 0x01, 0x2C gives 300.
    return PanelMessage{msg.data[1], static_cast<uint16_t>(msg.data[10] << 8 | msg.data[11])};
}

bool TNXLineT2::QueueNumber(int address, uint16_t number, uint32_t waitMs) {
    // The number goes low byte first, the opposite order to the panel frame: address 5 with number
    // 300 gives {5, 0x2C, 0x01}.
    const uint8_t data[3] = {static_cast<uint8_t>(address), static_cast<uint8_t>(number & 0xFF),
                             static_cast<uint8_t>(number >> 8)};
    // Returns false when the system queue has no room within waitMs, and at once when waitMs is 0.
    return PutSystem(MakeNXMsg(kSetNumber, LineNumber(), data), waitMs);
}

bool TNXLineT2::StatUnit(TNXMsg &msg) {
    // The base result is kept and the three cases are checked in order. The number check is joined
    // to it, and PollMessage runs even when the base rejected the message, so the stored number
    // still moves.
    const bool good = TNXLineTx::StatUnit(msg);
    if (CodeIs(msg, kNumberMismatch) && msg.count >= 3) {
        NumberMismatch(msg);
    } else if (CodeIs(msg, kAnswer) && CodeIs(LastSent(), kAskLast)) {
        LastMessage(msg);
    } else if ((Is(msg, rcUnitMsg) || Is(msg, rcUnitMsgAgain)) && msg.count > 10) {
        // A frame that fails ReadPanelMessage leaves the base result alone.
        if (const auto message = ReadPanelMessage(msg)) return PollMessage(*message) && good;
    }
    return good;
}

void TNXLineT2::NumberMismatch(const TNXMsg &msg) {
    const int unit = msg.data[0];
    // The panel's newest number arrives big-endian in bytes 1 and 2.
    const uint16_t newest = static_cast<uint16_t>(msg.data[1] << 8 | msg.data[2]);
    uint16_t stored = MsgNumber(unit);
    Log(3, "Несоответствие индекса в очереди панели #" + Hex(unit, 2) + " запрошен N" + std::to_string(stored) +
               ", имеется N" + std::to_string(newest));
    // Newest 0 gives nothing to compare, so the panel's last message is asked for. Its "A201"
    // answer comes back through StatUnit into LastMessage.
    if (newest == 0) {
        const uint8_t byte = static_cast<uint8_t>(unit);
        PutSystem(MakeNXMsg(kAskLast, LineNumber(), {&byte, 1}), 0);
        return;
    }
    // A stored number at or past the panel's newest means the panel was cleared or replaced, so
    // counting restarts at 0. Stored 50 with newest 20 sends 0. Stored 10 with newest 20 resends
    // 10.
    if (stored >= newest) {
        Log(3, "Очистка очереди, сбой или замена панели #" + Hex(unit, 2) + " (запрошен N" + std::to_string(stored) +
                   ", имеется N" + std::to_string(newest) + ")");
        stored = 0;
        std::lock_guard lock(unitsMutex_);
        numbers_[static_cast<size_t>(unit)] = 0;
    }
    QueueNumber(unit, stored, 0);
}

// Unlike NumberMismatch, this resets only when the stored number is strictly past the panel's last
// one. Stored 7 with last 7 keeps and resends 7.
void TNXLineT2::LastMessage(const TNXMsg &msg) {
    const auto message = ReadPanelMessage(msg);
    if (!message) {
        LogMsg(2, "!!Ошибка при попытке получить последнее сообщение с панели", msg);
        return;
    }
    uint16_t stored = MsgNumber(message->unit);
    if (stored > message->number) {
        Log(3, "Очистка очереди, сбой или замена панели #" + Hex(message->unit, 2) + " запрошен N" +
                   std::to_string(stored) + ", имеется N" + std::to_string(message->number));
        stored = 0;
        std::lock_guard lock(unitsMutex_);
        numbers_[static_cast<size_t>(message->unit)] = 0;
    }
    QueueNumber(message->unit, stored, 0);
}

bool TNXLineT2::PollMessage(const PanelMessage &message) {
    uint16_t stored = 0;
    {
        std::lock_guard lock(unitsMutex_);
        stored = numbers_[static_cast<size_t>(message.unit)];
        numbers_[static_cast<size_t>(message.unit)] = message.number;
    }
    if (message.number == stored) {
        Log(7, "Повтор события #" + Hex(message.unit, 2) + " N" + std::to_string(message.number));
        return false;
    }
    // A gap is logged but the message is still accepted and becomes the new stored number. The
    // cast makes 0 count as the successor of 65535.
    if (message.number != static_cast<uint16_t>(stored + 1)) {
        Log(2, "!!Нарушена очерёдность событий #" + Hex(message.unit, 2) + " после N" + std::to_string(stored) +
                   ", получено N" + std::to_string(message.number));
    }
    return true;
}

void TNXLineT2::LoadQueryLists() {
    TNXLineTx::LoadQueryLists();
    // The numbers and the polled list are copied under the lock so no lock is held while queuing.
    std::array<uint16_t, kUnits> numbers{};
    TNXAddressSet polled;
    {
        std::lock_guard lock(unitsMutex_);
        numbers = numbers_;
        polled = polled_;
    }
    if (Logging(6)) {
        // The dump shows the raw array bytes, two per panel.
        Driver().Log()->WriteDump(6, "TNXLineT2.LoadMessageNumbers:: Установка индексов очереди панели",
                                  static_cast<int>(sizeof numbers), numbers.data(), dfHex);
    }
    // Without waiting: with more polled panels than places the rest go unsent.
    for (int address = 0; address < kUnits; ++address) {
        if (polled.Has(address)) QueueNumber(address, numbers[static_cast<size_t>(address)], 0);
    }
}

int32_t TNXLineT2::SetMsgNumber(int address, uint16_t number) {
    // Ignoring also skips storing the number.
    if (ignoreSetNumber_.load() > 0) {
        Log(5, "Игнорируем установку номера #" + Hex(static_cast<unsigned>(address), 1) + "=" + Hex(number, 2));
        return 0;
    }
    bool polled = false;
    {
        std::lock_guard lock(unitsMutex_);
        // The number is stored even for a panel that is not polled, so it is sent once that panel
        // enters the list.
        numbers_[static_cast<size_t>(address)] = number;
        polled = polled_.Has(address);
    }
    Log(7, "TNXLineT2.DoCmd::Установка номера #" + Hex(static_cast<unsigned>(address), 1) + "=" + Hex(number, 2));
    // A pending list reload resends every polled number through LoadQueryLists, so it is not sent
    // twice here.
    if (!polled || Has(sfQryUpdate)) return 0;
    // Waits up to kNumberPutWaitMs for room. On failure the number stays stored but the caller
    // gets kNoObject.
    if (!QueueNumber(address, number, kNumberPutWaitMs)) return kNoObject;
    // Wakes the driver so the queued number goes out without waiting for the next pass.
    Driver().WakeUp();
    return 0;
}

int32_t TNXLineT2::GetMsgNumber(int address) {
    const uint8_t byte = static_cast<uint8_t>(address);
    TNXMsg reply{};
    // A synchronous request: the call returns only after the reply, a failure or a timeout, and
    // any nonzero result becomes kNoObject.
    if (SendCmdGetReply(MakeNXMsg(kAskLast, LineNumber(), {&byte, 1}), &reply) != 0) return kNoObject;
    // The answer carries the panel's newest message: its number, not its first two bytes.
    if (!CodeIs(reply, kAnswer)) return kNoObject;
    const auto message = ReadPanelMessage(reply);
    // The panel's number is returned but not stored in numbers_.
    return message ? message->number : kNoObject;
}

}  // namespace lintra::nx
