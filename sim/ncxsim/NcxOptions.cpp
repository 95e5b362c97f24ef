/*
 * Parses the ncx-sim command line. parseNcxOptions passes the arguments to parseServeArgs with a
 * callback that takes the four controller options, fills the controller settings and the per-slot
 * equipment list, and returns nullopt for any option it does not take. takeEquipment and takeText
 * return an empty string when they accept a value, or else the message that refuses it, and the
 * callback hands that message on. ncxUsage holds the help text for the packet protocol, the line
 * models, the options and the control commands.
 */
#include "sim/ncxsim/NcxOptions.h"

#include "sim/panel/TextFields.h"
#include "sim/units/UnitEvent.h"

namespace sim {

// The raw string literal has static storage, so the returned pointer stays valid for the whole
// run.
const char *ncxUsage() {
    return R"(Usage: ncx-sim [LINE] [--password TEXT] [--version-text TEXT] [--t2|--t3 SLOT:ADDRS]... [options]
Simulates an NCX network controller: one ASCII packet per line ("T" kind "L" line code "D"
length data), received lines ended by CR, LF or CR LF, sent ones by CR. On every new connection
(each TCP client; on a pty at start and after a drop or restart) it sends the start notice
T1LFE102D00, and every connection begins a new session. It answers its own packets (line F)
with kind 1:
  T0LFS109D00               reset: a new session and the start notice (T1LFE107D00, password
                            required, while a password is wanted)
  T0LFS10CD10 + 16 chars    the password, zero-filled to 16: T1LFA10CD00 right, T1LFE10CD00
                            wrong
  T0LFG109D00               T1LFA109D + length + the version text, always answered
  T0LFG101D00               T1LFA101D10 + the configuration in force (initially 16 times 9)
  T0LFS101D10 + 16 digits   set the configuration, one hex type digit per slot (9 empty):
                            T1LFA101D00; G101 and S101 answer T1LFE107D00 while a password
                            is wanted
  T0LFS10AD02 + 2 digits    poll pace: T1LFA10AD00
  T0LFG108D00               serial handshake question: T1LFA108D00
Any other code, or a code with the wrong data length, is answered T1LFE + its three digits +
D00. Lines that are not packets, and packets for a slot the configuration leaves without a line
model, are counted and logged, not answered.

Lines 0..E: a slot configured with type 2 is a line of M50 panels, type 3 a line of intelligent
units (other types: no model). The equipment behind each slot (--t2, --t3) lives as long as the
simulator; the controller's own state of a line (poll list, message numbers, polls per unit)
belongs to the session and starts afresh with every connection, reset, configuration and line
restart. Line packets come with kind 0 and are answered with kind 2 (type 2) or 3 (type 3) on
the same line. Their data carry every byte as two hex digits, except the one digit of S203/S303
(polls per unit, 0..F) and S205 (unit, then the number in four digits). An address SET is 32
bytes: address n is bit n mod 8 of byte n div 8.
  Type 2, the panels asked with their own requests (message by number, newest message):
  S202 SET / S206 SET   poll list / second address list: A202 / A206, then a poll cycle with
                        the last count asked (default 2)
  S203 N                a poll cycle: for each polled address in ascending order up to N
                        messages, each A203 + the panel's 13-byte answer; E205 [unit, number]
                        when the panel's newest number is below the last delivered; the newest
                        message when the one wanted left the panel's ring; E202 [unit] when it
                        does not answer. Then A203 without data.
  S205 UNIT NUMBER      the last number delivered of the unit: A205 [unit]
  G205 [unit]           A201 + the unit's newest message answer, or E202 [unit]
  S201 FRAME            a request frame to a panel: A201 + its answer, A201 without data for a
                        broadcast (0xFE), E202 [address] unanswered, E203 [00] not a frame
  Type 3, the units asked with their own poll request:
  S302 SET / S306 SET   poll list / second address list: A302 / A306
  S303 N                a poll cycle: up to N polls of each polled unit; each event A303 + the
                        event frame, an empty answer ends the unit, E302 [unit] absent or no
                        answer. Then A303 without data.
  S301 FRAME            a request frame to a unit: A301 + its answer, E302 [address] absent or
                        no answer, E303 [00] not a frame
  S307 FRAME            a broadcast frame (0xFE) every unit hears: A307
  S305                  line reset: A301
  Any other code, a packet of another kind than 0 and data a code cannot take: E + its three
  digits, no data. Answers that are not whole frames from the device asked count as none. The
  lines run in speed mode 0: a device with the fault "mode M" of another M stays silent.

Line (one of; the default is --pty):
  --pty                 open a pseudo-terminal; the ready line names its slave
  --link PATH           with --pty: also make PATH a symlink to the slave (removed at exit)
  --device PATH         serve an existing tty device
  --tcp PORT            serve 127.0.0.1:PORT (0 = any free port, named on the ready line)

Controller:
  --password TEXT       the controller's password, 1..16 characters (default: none)
  --version-text TEXT   the firmware version text, 1..255 characters (default NCX-SIM 1.0)
  --t2 SLOT:ADDRS       M50 panels in answer format 1 at addresses ADDRS (0..253, such as 1-32
                        or 1,5,9-12) on the line at SLOT (decimal 0..14); repeatable
  --t3 SLOT:ADDRS       intelligent units at addresses ADDRS (0..250) on the line at SLOT;
                        repeatable. A slot takes one --t2 or one --t3.
  --mode M              line settings of a --device or --tcp line: 1 (19200 8N1, default),
                        0 (10400) or 2 (19200, ninth bit); they time the bytes of --pace
  --pace                send every byte at the line's baud rate
  --log FILE            the wire log (default standard error), millisecond time stamps

Control:
  --control PATH        a unix socket for control commands, one per line, each answered by
                        a final line "ok ..." or "error ..." (after the lines of a dump):
      status                   "ok connections=C bytes=B packets=P malformed=M unrouted=U
                               authorised=yes|no config=CCCCCCCCCCCCCCCC pace=N silent=on|off
                               refuse-password=on|off": connections opened (the pty counts at
                               start and after each drop), bytes, packet lines and other lines
                               received, packets for empty slots, then the session (password
                               given, configuration, pace) and the faults
      drop                     TCP: close the client (the simulator keeps listening); pty:
                               restart, dropping the input not yet read
      silent on|off            send nothing at all; received lines are read and counted only
      refuse-password on|off   answer every password T1LFE10CD00
      malformed                send the line T1LFXZZZD00
      endless N                send N letters (1..1000000) without a terminator, then fall
                               silent (silent on)
      burst N                  send N version answers T1LFA109D0BNCX-SIM 1.0 (1..1000000)
                               back to back, as fast as the client reads them; "ok N"
      restart                  restart: a new session and the start notice on every stream
      lines                    "ok SLOT:t2:ADDRS SLOT:t3:ADDRS ...": the equipment of every slot
      line SLOT restart        the line module at SLOT (decimal 0..14) restarts: its poll list
                               and message numbers are forgotten, the equipment keeps its state
      line SLOT COMMAND...     COMMAND for the equipment at SLOT, in m50-sim's control language
                               for panels (panels, event, next, zone, counts, fault, dump) or
                               units-sim's for units (units, event, clear, absent, fault,
                               counts, dump); save, load, pace, hangup, quit, header and
                               greeting are refused
      pace on|off              as --pace
      hangup                   close every TCP client
      quit                     stop the simulator
  --help                show this text

Once serving, ncx-sim prints one ready line on standard output: "ready pty SLAVE",
"ready device PATH" or "ready tcp PORT". SIGTERM or SIGINT stops it.
)";
}

namespace {

// "SLOT:ADDRS" of --t2 or --t3 added to the options; "" or the reason it was refused.
std::string takeEquipment(const std::string &option, const std::string *value, SlotEquipmentOption::Kind kind,
                          NcxOptions &o) {
    // Panels and units have separate address ceilings, and the ceiling chosen here bounds
    // parseAddressList and appears in the refusal text.
    uint8_t maxAddress = kind == SlotEquipmentOption::Kind::Panels ? NcxEquipment::kMaxPanel : kMaxUnit;
    // A missing value, or one without a colon, leaves colon at npos, so slot and then addresses
    // stay empty.
    size_t colon = value ? value->find(':') : std::string::npos;
    // Each step runs only when the previous one succeeded, so the single test of addresses below
    // covers every failure. For example, "3:1-32" gives slot 3 and the addresses 1 to 32, while
    // "3" has no colon and is refused.
    auto slot = colon != std::string::npos ? parseDecimal(value->substr(0, colon), kLineSlots - 1) : std::nullopt;
    auto addresses = slot ? parseAddressList(value->substr(colon + 1), maxAddress) : std::nullopt;
    if (!addresses)
        return option + " needs SLOT:ADDRS, a slot 0.." + std::to_string(kLineSlots - 1) + " and addresses 0.." +
               std::to_string(maxAddress) + " such as 1-32 or 1,5,9-12";
    // A slot may be given once across --t2 and --t3 together; a second mention is refused rather
    // than merged or replaced.
    for (const SlotEquipmentOption &given : o.equipment)
        if (given.slot == *slot) return "slot " + std::to_string(*slot) + " is given equipment twice";
    // The parsed address list is moved into the new entry.
    o.equipment.push_back({*slot, kind, std::move(*addresses)});
    return "";
}

// A text option's value: from 1 to `max` characters, none of them a line terminator.
std::string takeText(const std::string &option, const std::string *value, size_t max, std::string &out) {
    // A missing value, an empty one, one longer than max, and one holding CR or LF are all
    // refused. Packet lines end at CR or LF, so such a character would split one.
    if (!value || value->empty() || value->size() > max || value->find_first_of("\r\n") != std::string::npos)
        return option + " needs 1.." + std::to_string(max) + " characters without a line break";
    // out is written only on success, so a refused value leaves the earlier setting in place.
    out = *value;
    return "";
}

}  // namespace

// Returns either the options or the reason they were refused.
Parsed<NcxOptions> parseNcxOptions(const std::vector<std::string> &args) {
    NcxOptions o;
    // Mode 1 is the default line setting that the usage text gives for --device and --tcp.
    o.mode = 1;  // the controller's serial line: 19200 8N1
    std::string why =
        parseServeArgs(args, o, [&o](const std::string &a, const NextValue &value) -> std::optional<std::string> {
            // At most 16 characters, the size of the zero-filled password field of S10C.
            if (a == "--password") return takeText(a, value(), 16, o.controller.password);
            // At most 255 characters, because the version answer gives the text's length in two
            // hex digits. "NCX-SIM 1.0" is 11 characters and is sent with length 0B.
            if (a == "--version-text") return takeText(a, value(), 255, o.controller.versionText);
            if (a == "--t2") return takeEquipment(a, value(), SlotEquipmentOption::Kind::Panels, o);
            if (a == "--t3") return takeEquipment(a, value(), SlotEquipmentOption::Kind::Units, o);
            return std::nullopt;
        });
    // The first refusal ends parsing with its message and no options.
    if (!why.empty()) return {std::nullopt, why};
    // o.pad belongs to the shared serving options; any value above zero is rejected here, after
    // all the arguments have been read.
    if (o.pad > 0) return {std::nullopt, "--pad would put zero bytes between the packet lines"};
    // An empty reason goes with the options on success.
    return {o, {}};
}

}  // namespace sim
