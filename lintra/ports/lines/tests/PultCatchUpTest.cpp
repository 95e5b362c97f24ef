// The message catch-up of a panel line against a model of the panel's store: whatever the store
// holds and whatever the line last read, every message still held reaches the client once and
// in order, and no request or error answer repeats without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lintra/ports/lines/tests/PultFixture.h"

namespace lintra {
namespace {
using test::signedBytes;

// A panel's ring of messages oldest..newest (wrapping in the numbering) in answer format 0 or 1.
// Each message carries its own number as its two parameters, so a record tells which it was.
struct StoreModel {
    int format = 0;
    uint16_t oldest = 0, newest = 0;
    // Asked for the number its next message will get: the newest message, or error 2.
    bool errorForNext = false;
    int requests = 0;  // 'W' polls seen

    MessageNumbering numbering() const {
        return {format == 0 ? MessageNumbering::kFormat0Limit : MessageNumbering::kFullLimit};
    }
    bool holds(uint16_t n) const {
        return numbering().contains(n) && numbering().distance(oldest, n) <= numbering().distance(oldest, newest);
    }
    void add(int count) {
        for (int i = 0; i < count; ++i) newest = numbering().after(newest);
    }
    void forget(int count) {
        for (int i = 0; i < count; ++i) oldest = numbering().after(oldest);
    }
    std::vector<uint8_t> message(uint16_t n) const {
        const uint8_t hi = static_cast<uint8_t>(n >> 8), lo = static_cast<uint8_t>(n);
        if (format == 0) return signedBytes({0xAB, test::kAddress, 0x57, 0x21, 0x43, 0x13, hi, lo, hi, lo, 0});
        return signedBytes({0xAD, test::kAddress, 0x57, 0x12, 0x10, 0x09, 0x45, 3, hi, lo, hi, lo, 0});
    }
    std::vector<uint8_t> answer(const std::vector<uint8_t> &frame) {
        if (frame.size() < 3 || frame[2] == 0x56) return message(newest);
        ++requests;
        const uint16_t n = static_cast<uint16_t>(frame[3] << 8 | frame[4]);
        if (holds(n)) return message(n);
        if (n == numbering().after(newest) && !errorForNext) return message(newest);
        return signedBytes({0xA5, test::kAddress, 0x03, 0x02, 0});
    }
};

struct Delivered {
    std::vector<uint16_t> numbers;
    int errors = 0;
};

struct CatchUp : test::PultFixture {
    StoreModel store;
    Delivered got;

    CatchUp(int format, uint16_t current) {
        store.format = format;
        port->respond([this](const std::vector<uint8_t> &frame) { return store.answer(frame); });
        line->setCurrentMsgNumber(current);
        pollingOn();
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            const auto step = line->ServePult();
            for (size_t r = 0; r < step.count; ++r) {
                const EventRecord &record = step.records[r];
                if (record.code == PanelFrame::kCodeErrorAnswer) ++got.errors;
                if (record.code == 0x57) got.numbers.push_back(static_cast<uint16_t>(record.data[1] << 8 | record.data[2]));
            }
        }
    }
};

std::vector<uint16_t> numbersFrom(const StoreModel &store, uint16_t first, uint16_t last) {
    std::vector<uint16_t> out{first};
    while (out.back() != last) out.push_back(store.numbering().after(out.back()));
    return out;
}

TEST(PultCatchUp, EveryHeldMessageOnceInOrder) {
    const struct {
        const char *why;
        int format;
        uint16_t current, oldest, newest;
        int expected;  // how many messages, ending with the newest
    } cases[] = {
        {"a gap of ten", 0, 100, 0, 110, 10},
        {"a gap of ten", 1, 100, 0, 110, 10},
        {"past 1023, nothing new", 0, 1500, 0, 1500, 0},
        {"past 1023, nothing new", 1, 1500, 0, 1500, 0},
        {"more stored during an outage than the ring holds", 0, 100, 600, 1600, 1001},
        {"more stored during an outage than the ring holds", 1, 100, 600, 1600, 1001},
        {"the store restarted below a stale number", 0, 1800, 0, 250, 251},
        {"the store restarted below a stale number", 1, 5000, 0, 250, 251},
        {"no state file: number 0 counts as read", 0, 0, 0, 300, 300},
        {"no state file: number 0 counts as read", 1, 0, 0, 300, 300},
        {"across the wrap: 2049 is followed by 0", 0, 2040, 1500, 5, 15},
        {"across the wrap: 65535 is followed by 0", 1, 65530, 65000, 5, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.why) + ", format " + std::to_string(c.format));
        CatchUp t(c.format, c.current);
        t.store.oldest = c.oldest;
        t.store.newest = c.newest;
        t.steps(2000);
        std::vector<uint16_t> expected = numbersFrom(t.store, c.oldest, c.newest);
        expected.erase(expected.begin(), expected.end() - c.expected);
        EXPECT_EQ(t.got.numbers, expected);
        EXPECT_LE(t.got.errors, 1);
        // Caught up: polling goes on with 'V' alone.
        const int before = t.store.requests;
        t.steps(50);
        EXPECT_LE(t.store.requests - before, 1);
    }
}

TEST(PultCatchUp, MessagesArrivingWhilePollingWhateverThePanelSaysToTheNextNumber) {
    for (int format : {0, 1})
        for (bool errorForNext : {false, true}) {
            SCOPED_TRACE("format " + std::to_string(format) + (errorForNext ? ", error 2 for the next number" : ""));
            CatchUp t(format, 1020);
            t.store.errorForNext = errorForNext;
            t.store.newest = 1020;
            for (int burst : {1, 5, 1, 40, 3}) {
                t.store.add(burst);
                t.steps(120);
            }
            EXPECT_EQ(t.got.numbers, numbersFrom(t.store, 1021, t.store.newest));
            EXPECT_LE(t.got.errors, errorForNext ? 5 : 0);  // at most one at the end of each burst
        }
}

TEST(PultCatchUp, MessagesLeavingTheRingDuringTheCatchUp) {
    for (int format : {0, 1}) {
        SCOPED_TRACE("format " + std::to_string(format));
        CatchUp t(format, 10);
        t.store.oldest = 0;
        t.store.newest = 400;
        t.steps(50);  // part of the gap fetched
        t.store.add(300);
        t.store.forget(500);  // the ring moved past the rest
        t.steps(2000);
        ASSERT_FALSE(t.got.numbers.empty());
        for (size_t i = 1; i < t.got.numbers.size(); ++i)
            ASSERT_GT(t.got.numbers[i], t.got.numbers[i - 1]) << "in order without repeats, at " << i;
        // Every message the ring still held came, up to the newest.
        const auto tail = numbersFrom(t.store, 500, 700);
        ASSERT_GE(t.got.numbers.size(), tail.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), t.got.numbers.end() - tail.size()));
        EXPECT_LE(t.got.errors, 1);
    }
}

}  // namespace
}  // namespace lintra
