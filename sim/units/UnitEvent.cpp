/*
 * Turns control-language words into unit event frames and queues them. parseEventFrame checks the
 * address, code and data bytes, expands "now" into two packed time bytes and builds the frame.
 * executeEventCommand runs "event" and "clear" against the queue that queueOf finds and returns a
 * one-line text answer. The file also parses --units lists and provides the end of the usage text.
 */
#include "sim/units/UnitEvent.h"

#include "sim/panel/TextFields.h"

namespace sim {

// The day is split across the two bytes: day/4 goes in the top three bits above the hour and day%4
// in the top two bits above the minute. For example, day 5 at 09:04 gives (1<<5)|9 = 0x29 and
// (1<<6)|4 = 0x44.
std::array<uint8_t, 2> eventTimeBytes(const CivilTime &t) {
    return {static_cast<uint8_t>((t.day / 4) << 5 | t.hour), static_cast<uint8_t>((t.day % 4) << 6 | t.minute)};
}

// at is the index of the address word, so the caller can skip its own command word; f[at+1] is the
// code and every later word is data.
std::optional<Bytes> parseEventFrame(const std::vector<std::string> &f, size_t at, const CivilTime &now,
                                     std::string &error) {
    if (f.size() < at + 2) {
        error = "usage: event ADDR CODE [BYTE|now]...";
        return std::nullopt;
    }
    auto address = parseByte(f[at]);
    auto code = parseByte(f[at + 1]);
    if (!address || *address > kMaxUnit || !code) {
        error = "bad unit address or event code";
        return std::nullopt;
    }
    Bytes data;
    for (size_t i = at + 2; i < f.size(); ++i) {
        if (f[i] == "now") {
            auto time = eventTimeBytes(now);
            data.insert(data.end(), time.begin(), time.end());
        } else if (auto b = parseByte(f[i])) {
            data.push_back(*b);
        } else {
            error = "bad data byte '" + f[i] + "'";
            return std::nullopt;
        }
    }
    // The frame adds four bytes around the data, so the data is capped at kMaxFrame - 4 bytes.
    if (data.size() + 4 > kMaxFrame) {
        error = "at most " + std::to_string(kMaxFrame - 4) + " data bytes";
        return std::nullopt;
    }
    return makeFrame(*address, *code, data);
}

std::optional<std::string> executeEventCommand(const std::vector<std::string> &f, const CivilTime &now,
                                               const QueueOf &queueOf) {
    // nullopt means the words are not an event or clear command, which leaves the caller free to
    // try other commands.
    if (f.empty() || (f[0] != "event" && f[0] != "clear")) return std::nullopt;
    if (f[0] == "clear") {
        // clear takes exactly one address; a missing or bad address, or a unit that queueOf does
        // not know, gives the same usage error.
        auto address = f.size() == 2 ? parseByte(f[1]) : std::nullopt;
        std::deque<Bytes> *queue = address ? queueOf(*address) : nullptr;
        if (!queue) return "error usage: clear ADDR (a unit of the line)\n";
        queue->clear();
        return "ok\n";
    }
    std::string error;
    auto frame = parseEventFrame(f, 1, now, error);
    if (!frame) return "error " + error + "\n";
    // The queue is found from the frame's second byte, where the address sits.
    std::deque<Bytes> *queue = queueOf((*frame)[1]);
    if (!queue) return "error no unit " + f[1] + "\n";
    queue->push_back(std::move(*frame));
    // The answer counts the events now waiting, so the first event queued gives "ok 1".
    return "ok " + std::to_string(queue->size()) + "\n";
}

std::optional<std::vector<uint8_t>> parseUnitList(const std::string &text) {
    return parseAddressList(text, kMaxUnit);
}

// An empty string means success; addresses are appended, so repeated --units options add up.
std::string takeUnitList(const std::string *text, std::vector<uint8_t> &units) {
    auto list = text ? parseUnitList(*text) : std::nullopt;
    if (!list) return "--units needs a list of addresses 0..250 such as 0-9,12";
    units.insert(units.end(), list->begin(), list->end());
    return "";
}

// program is placed in the sentence about the ready line.
std::string unitSimUsageEnd(const std::string &program) {
    return R"(      pace on|off                        as --pace
      hangup                             close every TCP client (it may reconnect)
      quit                               stop the simulator
    Numbers are decimal; ADDR, CODE and BYTE also take 0x-prefixed hex.
  --help                show this text

Once serving, )" + program + R"( prints one ready line on standard output: "ready pty SLAVE",
"ready device PATH" or "ready tcp PORT". SIGTERM or SIGINT stops it.
)";
}

}  // namespace sim
