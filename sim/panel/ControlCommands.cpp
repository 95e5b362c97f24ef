/*
 * Carries out the panel simulator's control commands against a PanelLine. execute splits a command
 * line into fields and dispatches on the first field to a method for that verb. Verbs it does not
 * handle go to executeServerCommand with the hooks. Each method checks its field count, finds its
 * panel by address through panelOf, and returns the full answer text ending in a newline; failure
 * builds the error lines. save, load and dump go through the state-file text of saveState,
 * savePanel and loadState.
 */
#include "sim/panel/ControlCommands.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "sim/panel/FaultCommand.h"
#include "sim/panel/StateFile.h"
#include "sim/panel/TextFields.h"

namespace sim {

namespace {

const std::string kOk = "ok\n";
std::string failure(const std::string &why) { return "error " + why + "\n"; }

std::string readFile(const std::string &path, bool &ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    // rdbuf streams the whole file into the string.
    text << in.rdbuf();
    return text.str();
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool writeFile(const std::string &path, const std::string &text) {
    std::string temp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename, so the file is flushed and closed
        // when it is moved.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    // Success needs both the write and the rename.
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

const char *ControlInterpreter::help() {
    return "panels | event ADDR TYPE [P1 [P2 [COUNT]]] | event ADDR TYPE number [COUNT] | next ADDR N | "
           "zone ADDR Z [state HH] [block HH] [timer N] | counts ADDR | "
           "fault ADDR KIND [ARG] [times N] | fault ADDR [KIND] off | pace on|off | dump [ADDR] | "
           "save FILE | load FILE | hangup | quit";
}

std::string ControlInterpreter::execute(std::string_view command, uint64_t nowMs) {
    Fields f = splitFields(command);
    if (f.empty()) return failure("empty command");
    const std::string &verb = f[0];
    // help is matched without a field-count check, so extra fields after it are ignored.
    if (verb == "help") return std::string("ok ") + help() + "\n";
    // panels with any extra field falls through to executeServerCommand and then to the
    // unknown-command failure.
    if (verb == "panels" && f.size() == 1) {
        std::string text = "ok";
        for (const auto &entry : line_.panels())
            text += " " + std::to_string(entry.first) + ":" + std::to_string(unsigned(entry.second.panel.format()));
        return text + "\n";
    }
    if (verb == "event") return event(f, nowMs);
    if (verb == "next") return next(f);
    if (verb == "zone") return zone(f);
    if (verb == "counts") return counts(f);
    if (verb == "fault") return fault(f);
    if (verb == "dump") return dump(f, nowMs);
    if (verb == "save") return save(f, nowMs);
    if (verb == "load") return load(f, nowMs);
    // The shared server commands in help (pace, hangup, quit) are answered here; nullopt means the
    // verb is unknown.
    if (auto answer = executeServerCommand(f, hooks_)) return *answer;
    return failure("unknown command '" + verb + "' (help lists them)");
}

LinePanel *ControlInterpreter::panelOf(const std::string &field) {
    auto address = parseByte(field);
    // A field that does not parse as a byte gives null, just like an address with no panel.
    return address ? line_.find(*address) : nullptr;
}

std::string ControlInterpreter::event(const Fields &f, uint64_t nowMs) {
    // Three to six fields: the verb, ADDR and TYPE, then either P1, P2 and COUNT, or "number" and
    // COUNT.
    if (f.size() < 3 || f.size() > 6) return failure("usage: event ADDR TYPE [P1 [P2 [COUNT]]] | event ADDR TYPE number [COUNT]");
    LinePanel *target = panelOf(f[1]);
    if (!target) return failure("no panel " + f[1]);
    // "number": each message carries its own number as P1 (high byte) and P2, so a client can
    // tell every delivered message apart.
    const bool numbered = f.size() > 3 && f[3] == "number";
    if (numbered && f.size() > 5) return failure("usage: event ADDR TYPE number [COUNT]");
    // p1 and p2 default to 0, so an event without them passes the check below.
    std::optional<uint8_t> type = parseByte(f[2]), p1 = uint8_t{0}, p2 = uint8_t{0};
    if (f.size() > 3 && !numbered) p1 = parseByte(f[3]);
    if (f.size() > 4 && !numbered) p2 = parseByte(f[4]);
    // COUNT follows P2 at index 5, or follows "number" at index 4. For example, "event 3 0x10
    // number 5" stores five messages, with the count read from field 4.
    const size_t countField = numbered ? 4 : 5;
    // count defaults to 1 and is capped at 100000; zero is refused below.
    std::optional<uint32_t> count = f.size() > countField ? parseDecimal(f[countField], 100000) : 1;
    if (!type || !p1 || !p2 || !count || *count == 0) return failure("bad event arguments");
    const StoredMessage *last = nullptr;
    for (uint32_t i = 0; i < *count; ++i) {
        if (numbered) {
            // nextNumber is read before each add, so P1 and P2 carry the number this message is
            // about to take; 0x0102 gives P1 1 and P2 2.
            const uint16_t number = target->panel.messages().nextNumber();
            p1 = static_cast<uint8_t>(number >> 8);
            p2 = static_cast<uint8_t>(number);
        }
        // A type that does not fit the answer format stops the run at its first message. That
        // message is the first add, so a failure always happens before anything is stored.
        if (!(last = target->panel.addEvent(*type, *p1, *p2, nowMs)))
            return failure("event type " + f[2] + " does not fit answer format " +
                           std::to_string(unsigned(target->panel.format())));
    }
    // last is set here, because count is at least 1 and every add succeeded.
    return "ok " + std::to_string(last->number) + "\n";
}

std::string ControlInterpreter::next(const Fields &f) {
    if (f.size() != 3) return failure("usage: next ADDR N");
    LinePanel *target = panelOf(f[1]);
    if (!target) return failure("no panel " + f[1]);
    // Values up to 65535 are parsed here; setNextNumber refuses any number the answer format
    // cannot hold.
    auto number = parseDecimal(f[2], 65535);
    if (!number || !target->panel.messages().setNextNumber(*number))
        return failure("number out of range for the answer format");
    return kOk;
}

std::string ControlInterpreter::zone(const Fields &f) {
    // The field count must be odd: the verb, ADDR and Z, then key and value pairs.
    if (f.size() < 3 || f.size() % 2 == 0) return failure("usage: zone ADDR Z [state HH] [block HH] [timer N]");
    LinePanel *target = panelOf(f[1]);
    if (!target) return failure("no panel " + f[1]);
    auto z = parseDecimal(f[2], kZones);
    if (!z || *z == 0) return failure("zone out of range 1..200");
    // A copy of the zone is edited and written back only after every pair parses, so one bad pair
    // leaves the zone unchanged.
    Zone updated = target->panel.tables().zones[*z - 1];
    for (size_t i = 3; i + 1 < f.size(); i += 2) {
        const std::string &key = f[i];
        // timer is decimal 0..255; state and block are two hex digits.
        auto value = key == "timer" ? parseDecimal(f[i + 1], 255) : parseHex(f[i + 1], 2);
        uint8_t *field = key == "state" ? &updated.state : key == "block" ? &updated.blockType
                       : key == "timer" ? &updated.timer : nullptr;
        // An unknown key gives a null field pointer and is refused along with its name.
        if (!field || !value) return failure("bad zone field '" + key + "'");
        *field = static_cast<uint8_t>(*value);
    }
    target->panel.tables().zones[*z - 1] = updated;
    return kOk;
}

std::string ControlInterpreter::counts(const Fields &f) {
    if (f.size() != 2) return failure("usage: counts ADDR");
    LinePanel *target = panelOf(f[1]);
    if (!target) return failure("no panel " + f[1]);
    return "ok heard " + std::to_string(target->heard) + " answered " + std::to_string(target->answered) + "\n";
}

std::string ControlInterpreter::fault(const Fields &f) {
    if (f.size() < 3) return failure("usage: fault ADDR KIND [ARG] [times N] | fault ADDR [KIND] off");
    LinePanel *target = panelOf(f[1]);
    if (!target) return failure("no panel " + f[1]);
    // The fields from index 2 on go to applyFaultCommand, which builds the whole answer.
    return applyFaultCommand(target->faults, f, 2);
}

std::string ControlInterpreter::dump(const Fields &f, uint64_t nowMs) {
    // With no address, dump gives the whole line's state text; with one, that panel's text.
    if (f.size() == 1) return saveState(line_, nowMs) + kOk;
    if (f.size() != 2) return failure("usage: dump [ADDR]");
    LinePanel *target = panelOf(f[1]);
    if (!target) return failure("no panel " + f[1]);
    return savePanel(target->panel, nowMs) + kOk;
}

std::string ControlInterpreter::save(const Fields &f, uint64_t nowMs) {
    if (f.size() != 2) return failure("usage: save FILE");
    if (!writeFile(f[1], saveState(line_, nowMs))) return failure("cannot write " + f[1]);
    return kOk;
}

std::string ControlInterpreter::load(const Fields &f, uint64_t nowMs) {
    if (f.size() != 2) return failure("usage: load FILE");
    bool ok = false;
    std::string text = readFile(f[1], ok);
    if (!ok) return failure("cannot read " + f[1]);
    // loadState returns a reason when it fails, and the answer reports that reason with the file
    // name.
    if (auto why = loadState(text, line_, nowMs)) return failure(f[1] + ": " + *why);
    return kOk;
}

}  // namespace sim
