/*
 * Plays the controller's own side of the protocol: connect and restart replace the session and
 * yield the start notice, and receive parses each line, answering line F packets in system and
 * handing the rest to the slot's line model through toLine. Password, pace and configuration write
 * into the session, so line models built by configure last only until the next restart. Counters
 * and faults are public members and outlive sessions.
 */
#include "sim/ncx/NcxController.h"

#include <map>

#include "sim/panel/TextFields.h"

namespace sim {

namespace {

// A packet of the controller itself: kind 1, line F, ended by CR.
std::string answer(const std::string &code, const std::string &data = {}) {
    return formatPacket({1, NcxPacket::kControllerLine, code, data}) + "\r";
}

// Turns a request code into its error code: "S10A" becomes "E10A".
std::string refusal(const std::string &code) { return answer("E" + code.substr(1)); }

const std::string kStartNotice = "E102";
const std::string kPasswordRequired = "E107";

}  // namespace

std::string NcxController::connect() {
    ++counters.connections;
    return restart();
}

std::string NcxController::restart() {
    // Replacing the session drops every line model and forgets authorisation, pace and
    // configuration; this happens even when silent, where only the notice is held back.
    session_ = Session{};
    return faults.silent ? std::string() : answer(kStartNotice);
}

NcxController::Outcome NcxController::receive(std::string_view line, uint64_t nowMs) {
    std::optional<NcxPacket> packet = parsePacket(line);
    if (!packet) {
        ++counters.malformed;
        return {{}, "not a packet"};
    }
    ++counters.packets;
    // Silence is checked after counting, so the counters keep growing while nothing is answered.
    if (faults.silent) return {{}, "silent"};
    if (packet->line == NcxPacket::kControllerLine) return {system(*packet), {}};
    return toLine(*packet, nowMs);
}

std::string NcxController::system(const NcxPacket &packet) {
    // The data characters each code takes; any other count is refused like an unknown code.
    static const std::map<std::string, size_t> kDataChars = {{"G101", 0}, {"G108", 0},          {"G109", 0},
                                                             {"S101", kConfigChars}, {"S109", 0}, {"S10A", 2},
                                                             {"S10C", 16}};
    const std::string &code = packet.code;
    auto known = kDataChars.find(code);
    // The data length must match exactly: "G109" with any data, or "S10A" with three characters,
    // gets "E109" or "E10A".
    if (known == kDataChars.end() || packet.data.size() != known->second) return refusal(code);
    // Version, G108, pace and the password come before the lock check, so they are answered
    // without authorisation.
    if (code == "G109") return answer("A109", settings_.versionText);
    if (code == "G108") return answer("A108");
    if (code == "S10A") return setPace(packet.data);
    if (code == "S10C") return takePassword(packet.data);
    // Reset and the configuration wait for the password.
    if (locked()) return answer(kPasswordRequired);
    if (code == "S109") return restart();
    if (code == "G101") return answer("A101", session_.configuration);
    return configure(packet.data);
}

bool NcxController::restartLine(size_t slot) {
    if (slot >= kSlots || !session_.lines[slot]) return false;
    // The factory gets the slot's current configuration digit, so the fresh model has the same
    // type but none of the old one's state.
    session_.lines[slot] = factory_(slot, session_.configuration[slot]);
    return true;
}

NcxController::Outcome NcxController::toLine(const NcxPacket &packet, uint64_t nowMs) {
    NcxLineModel *model = session_.lines[packet.line].get();
    if (!model) {
        ++counters.unrouted;
        return {{}, "no line at slot " + hex(packet.line, 1)};
    }
    std::string reply;
    for (const NcxPacket &p : model->receive(packet, nowMs)) reply += formatPacket(p) + "\r";
    return {reply, {}};
}

std::string NcxController::takePassword(const std::string &data) {
    std::string expected = settings_.password;
    // Padding with NUL to the 16 characters the data must have: password "abc" matches only "abc"
    // followed by 13 NULs.
    expected.resize(16, '\0');
    if (faults.refusePassword || data != expected) return answer("E10C");
    session_.authorised = true;
    return answer("A10C");
}

std::string NcxController::setPace(const std::string &data) {
    int high = hexDigit(data[0]);
    int low = hexDigit(data[1]);
    if (high < 0 || low < 0) return refusal("S10A");
    // Two hex digits give 0..255: "1E" sets pace 30.
    session_.pace = static_cast<unsigned>(high * 16 + low);
    return answer("A10A");
}

std::string NcxController::configure(const std::string &data) {
    for (char c : data)
        if (hexDigit(c) < 0) return refusal("S101");
    session_.configuration = data;
    // Every slot is rebuilt from its digit, changed or not, so loading a configuration discards
    // all line state; only the first fifteen digits reach the factory.
    for (size_t slot = 0; slot < kSlots; ++slot) session_.lines[slot] = factory_(slot, data[slot]);
    return answer("A101");
}

}  // namespace sim
