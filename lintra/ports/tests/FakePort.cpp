/*
 * Implements the test port. Scripted chunks feed reads on a manual clock, and every wire-level
 * call is appended to an event trace that the query methods render or filter. Reads take bytes
 * from the front of the script deque only once a chunk's time has come. When a read must wait, it
 * moves the clock forward to the next chunk or to its time-out limit instead of sleeping. Writes
 * log each byte with the parity in force; when a responder is set, they also assemble frames from
 * the 0xA_ length byte and script the responder's answer. Injected errors end a read or write
 * before any of this and set the value lastError reports.
 */
#include "lintra/ports/tests/FakePort.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "testsupport/Hex.h"

namespace lintra::test {
namespace {

// The "?" fallback is reached only by a value outside the five enumerators, which the switch does
// not name.
const char *parityName(Parity parity) {
    switch (parity) {
    case Parity::None: return "none";
    case Parity::Odd: return "odd";
    case Parity::Even: return "even";
    case Parity::Mark: return "mark";
    case Parity::Space: return "space";
    }
    return "?";
}

}  // namespace

void FakePort::script(std::vector<uint8_t> bytes, uint64_t atMs) {
    script_.push_back({std::move(bytes), atMs});
}

void FakePort::scriptHex(std::string_view hex, uint64_t atMs) { script(testsupport::hexBytes(hex), atMs); }

void FakePort::scriptChunks(const uint8_t *data, size_t size, uint32_t stepMs) {
    uint64_t at = 0;
    // Each chunk needs two header bytes, so the loop stops when fewer than two remain and a lone
    // trailing byte is ignored. Example: data 05 03 AA BB with stepMs 10 gives length 5, at = 30
    // ms, and take = 2 because only two bytes remain, so AA BB is scripted at 30 ms. Delays add
    // up, so chunk times never decrease.
    for (size_t i = 0; i + 1 < size;) {
        // The modulo keeps the length in 0..16; a length of 0 scripts an empty chunk, which
        // takeAvailable pops without copying anything.
        const size_t length = data[i] % 17;
        at += uint64_t{data[i + 1]} * stepMs;
        i += 2;
        const size_t take = length < size - i ? length : size - i;
        script(std::vector<uint8_t>(data + i, data + i + take), at);
        i += take;
    }
}

// Chunks read to the end are already popped, and a partly read chunk counts only its remainder;
// chunks whose time has not come yet are counted too.
size_t FakePort::unread() const {
    size_t total = 0;
    for (const Chunk &chunk : script_) total += chunk.bytes.size() - chunk.taken;
    return total;
}

// Events are rendered in recorded order, separated by single spaces: a byte as two hex digits and
// its parity, such as A4/mark; RTS and DTR as + or -; a line change as line(baud,data
// bits,parity,stop bits).
std::string FakePort::trace() const {
    std::string out;
    char token[48];
    for (const Event &e : trace_) {
        switch (e.kind) {
        case Event::Byte: std::snprintf(token, sizeof token, "%02X/%s", e.byte, parityName(e.parity)); break;
        case Event::Rts: std::snprintf(token, sizeof token, "rts%c", e.on ? '+' : '-'); break;
        case Event::Dtr: std::snprintf(token, sizeof token, "dtr%c", e.on ? '+' : '-'); break;
        case Event::Purge: std::snprintf(token, sizeof token, "purge"); break;
        case Event::Flush: std::snprintf(token, sizeof token, "flush"); break;
        case Event::Line:
            std::snprintf(token, sizeof token, "line(%u,%u,%s,%u)", e.line.baud, e.line.dataBits,
                          parityName(e.line.parity), e.line.stopBits);
            break;
        }
        if (!out.empty()) out += ' ';
        out += token;
    }
    return out;
}

// Only Byte events are kept, so clearing the trace also empties what this returns.
std::vector<uint8_t> FakePort::written() const {
    std::vector<uint8_t> out;
    for (const Event &e : trace_)
        if (e.kind == Event::Byte) out.push_back(e.byte);
    return out;
}

std::vector<LineSettings> FakePort::linesSet() const {
    std::vector<LineSettings> out;
    for (const Event &e : trace_)
        if (e.kind == Event::Line) out.push_back(e.line);
    return out;
}

std::string FakePort::writtenHex() const { return testsupport::toHex(written()); }

bool FakePort::setLine(const LineSettings &settings) {
    // The settings' parity becomes the one stamped on following written bytes until setParity
    // changes it; setParity adds no event, so a parity change shows only in the bytes written
    // after it.
    line_ = settings;
    parity_ = settings.parity;
    trace_.push_back({.kind = Event::Line, .line = settings});
    return true;
}

bool FakePort::setParity(Parity parity) {
    parity_ = parity;
    return true;
}

// May span several chunks in one call, but stops at the first chunk still in the future, so bytes
// always come out in script order. A chunk read to its end is popped so the next one becomes the
// front.
size_t FakePort::takeAvailable(uint8_t *buffer, size_t count) {
    size_t got = 0;
    while (got < count && !script_.empty() && script_.front().atMs <= clock_.nowMs()) {
        Chunk &chunk = script_.front();
        const size_t n = std::min(count - got, chunk.bytes.size() - chunk.taken);
        std::copy_n(chunk.bytes.begin() + static_cast<ptrdiff_t>(chunk.taken), n, buffer + got);
        chunk.taken += n;
        got += n;
        if (chunk.taken == chunk.bytes.size()) script_.pop_front();
    }
    return got;
}

void FakePort::advanceTo(uint64_t ms) {
    // The clock only moves forward, because advance takes a delta; a target already in the past is
    // ignored.
    if (ms > clock_.nowMs()) clock_.advance(ms - clock_.nowMs());
}

int FakePort::read(uint8_t *buffer, size_t count) {
    if (readError_) {
        lastError_ = readError_;
        return -1;
    }
    constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
    // The total time-out is the per-byte part times count plus the constant part. For example, 2
    // ms per byte, 5 bytes and 100 ms give a deadline 110 ms from now. A total of 0 means no
    // deadline at all.
    const uint64_t total = uint64_t{timeouts_.readTotalPerByteMs} * count + timeouts_.readTotalConstantMs;
    const uint64_t deadline = total ? clock_.nowMs() + total : kNever;
    size_t got = 0;
    uint64_t lastByteAt = 0;
    while (true) {
        const size_t taken = takeAvailable(buffer + got, count - got);
        // The clock has just been moved to this chunk's time, so lastByteAt is that chunk's
        // arrival time.
        if (taken) lastByteAt = clock_.nowMs();
        got += taken;
        // A full read returns at once without moving the clock any further.
        if (got == count) return static_cast<int>(got);
        uint64_t limit = deadline;
        // The interval limit applies only once a byte has come, and it can only shorten the total
        // deadline.
        if (got > 0 && timeouts_.readIntervalMs)
            limit = std::min(limit, lastByteAt + timeouts_.readIntervalMs);
        // The read ends short when nothing more is scripted or the next chunk comes after the
        // limit. Before returning, the clock is moved to the limit so the caller pays the
        // time-out's cost.
        if (script_.empty() || script_.front().atMs > limit) {
            // Without any time-out a real port would block for ever; the fake returns what came.
            if (limit != kNever) advanceTo(limit);
            return static_cast<int>(got);
        }
        // The clock jumps to the next chunk's time, and the loop then takes that chunk.
        advanceTo(script_.front().atMs);
    }
}

int FakePort::write(const uint8_t *data, size_t count) {
    // A failing write traces nothing and returns -1 for the whole call.
    if (writeError_) {
        lastError_ = writeError_;
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        trace_.push_back({.kind = Event::Byte, .byte = data[i], .parity = parity_});
        // Only a byte with high nibble 0xA can start a frame; stray bytes before it go to the
        // trace only. Once the buffer holds as many bytes as the first byte's low nibble, the
        // frame goes to the responder. Example: A4 05 56 F2 is handed over after its fourth byte,
        // while A0 or A1 is handed over alone at once.
        if (!responder_ || (written_.empty() && (data[i] & 0xF0) != 0xA0)) continue;
        written_.push_back(data[i]);
        if (written_.size() < (written_[0] & 0x0Fu)) continue;
        std::vector<uint8_t> answer = responder_(written_);
        // An empty answer scripts nothing. A non-empty one is scripted at time 0, so the next read
        // sees it at once.
        if (!answer.empty()) script(std::move(answer));
        written_.clear();
    }
    return static_cast<int>(count);
}

// Flush, purge, setRts and setDtr always succeed and only append an event, so tests see their
// order relative to the written bytes.
bool FakePort::flush() {
    trace_.push_back({.kind = Event::Flush});
    return true;
}

bool FakePort::purge() {
    trace_.push_back({.kind = Event::Purge});
    return true;
}

bool FakePort::setRts(bool on) {
    trace_.push_back({.kind = Event::Rts, .on = on});
    return true;
}

bool FakePort::setDtr(bool on) {
    trace_.push_back({.kind = Event::Dtr, .on = on});
    return true;
}

}  // namespace lintra::test
