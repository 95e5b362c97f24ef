/*
 * Adapts a gateway stream to a byte port. write purges, then opens the stream through connect when
 * it is closed, and sends the frame. read takes one whole answer frame from GatewayAnswerReader
 * and copies it out. noConnection_ is the state the two share: a failed connect sets it, so the
 * next read returns 0 at once, and a successful send clears it. Any failed answer closes the
 * stream and pauses, so the following write reconnects.
 */
#include "lintra/ports/netrs/GatewayPort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "lintra/runtime/CommonProc.h"

namespace lintra {

namespace {

// The hex traces are logged at this level, and each one is formatted only when the line logs at
// it.
constexpr int kTraceLevel = 7;

// Appends each byte as two uppercase hex digits and a space. For example, prefix ">s0 " with bytes
// A4 05 gives ">s0 A4 05 ". digits holds the three characters plus the terminator.
std::string hexBytes(const char *prefix, const uint8_t *data, size_t count) {
    std::string text = prefix;
    char digits[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X ", data[i]);
        text += digits;
    }
    return text;
}

}  // namespace

// Both an open that reports failure through error and one that throws are logged. If it threw,
// error stays 0; either way that error is kept in lastError_ and the stream is closed before
// returning false.
bool GatewayPort::connect() {
    int error = 0;
    bool opened = false;
    try {
        opened = stream_->open(&error);
        if (!opened) LogLine(line_, std::string("Ошибка WinSock: ") + std::strerror(error), 3);
    } catch (const std::exception &e) {
        LogLine(line_, std::string("Ошибка при коннекте: ") + e.what(), 3);
    }
    if (opened) return true;
    lastError_ = error;
    noConnection_ = true;
    stream_->close();
    return false;
}

int GatewayPort::write(const uint8_t *data, size_t count) {
    purge();
    if (!stream_->isOpen() && !connect()) return -1;
    // A broken connection is left to the answer's read, which logs it and closes the socket.
    if (!stream_->send(data, count)) return -1;
    if (LineLogEnabled(line_, kTraceLevel)) LogLine(line_, hexBytes(">s0 ", data, count), kTraceLevel);
    noConnection_ = false;
    return static_cast<int>(count);
}

int GatewayPort::read(uint8_t *buffer, size_t count) {
    // After a failed connect, nothing is waited for and the caller sees 0 bytes.
    if (noConnection_ || !stream_->isOpen()) return 0;
    PanelFrame answer;
    const GatewayAnswerReader::Result result = reader_.read(*stream_, clock_, kAnswerWaitMs, answer);
    if (result != GatewayAnswerReader::Result::Frame) {
        if (result == GatewayAnswerReader::Result::BadStart) LogLine(line_, "Ответ без начала посылки", 5);
        // The socket's wait reports an error as select does: -1.
        if (result == GatewayAnswerReader::Result::Closed) LogLine(line_, "select вернула -1", 4);
        LogLine(line_, "Закрываем сокет", 5);
        // Every result other than a frame, silence included, ends here, so the next write has to
        // reconnect.
        stream_->close();
        clock_.sleepMs(kClosePauseMs);
        return 0;
    }
    if (LineLogEnabled(line_, kTraceLevel))
        LogLine(line_, hexBytes("Приём: ", answer.bytes.data(), answer.length()), kTraceLevel);
    // An answer longer than the buffer is cut to count bytes, and the result is the number copied.
    const size_t n = std::min<size_t>(count, answer.length());
    std::memcpy(buffer, answer.bytes.data(), n);
    return static_cast<int>(n);
}

}  // namespace lintra
