// A client of liblintra.so that accounts for every message a panel delivers: a counting check of
// the whole message path, also for long runs by hand against m50-sim, whose "event ADDR 3 number
// COUNT" stores messages that carry their own numbers.
//   lintra_message_count PORT ADDRESS
// Opens panel line 1 on PORT with a callback and message polling on ("started R"), then prints a
// line per record: "msg N" (an event of kind 3 carrying its number N), "error E" (an error
// answer, error code E), "lost", "restored" or "other SS CC". SIGINT or SIGTERM closes the line
// (reqst.dat is written), prints "summary messages M repeated R out-of-order O errors E" and
// "closed", and ends with status 0.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "lintra/include/lintra.h"

namespace {

constexpr int kLine = 1;
constexpr uint16_t kMessageCode = 0x57;
constexpr uint8_t kNumberedKind = 3;

struct Tally {
    std::mutex mutex;
    std::set<unsigned> seen;
    long messages = 0, repeated = 0, outOfOrder = 0, errors = 0;
    long last = -1;
} tally;

intptr_t window = 0;

void account(const LintraEventRecord &r) {
    std::lock_guard lock(tally.mutex);
    if (r.code == kMessageCode && r.data[0] == kNumberedKind) {
        const unsigned number = r.data[1] << 8 | r.data[2];
        ++tally.messages;
        if (!tally.seen.insert(number).second) ++tally.repeated;
        // Numbers grow by one, but for the wrap to 0 of the panel's numbering.
        if (tally.last >= 0 && number != 0 && long(number) <= tally.last) ++tally.outOfOrder;
        tally.last = number;
        std::printf("msg %u\n", number);
    } else if (r.code == 3) {
        ++tally.errors;
        std::printf("error %u\n", unsigned{r.data[0]});
    } else if (r.code == 0x65) {
        std::printf("lost\n");
    } else if (r.code == 0x66) {
        std::printf("restored\n");
    } else {
        std::printf("other %02X %02X\n", unsigned{r.address}, unsigned{r.code});
    }
    std::fflush(stdout);
}

intptr_t callback(void *record, intptr_t arg) {
    if (arg == -1) return window;
    if (record) account(*static_cast<const LintraEventRecord *>(record));
    return 0;
}

intptr_t ignore(void *, uint32_t, uintptr_t, intptr_t) { return 0; }

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lintra_message_count PORT ADDRESS\n");
        return 2;
    }
    // The library's threads inherit the mask, so only sigwait below sees the signal.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    window = LintraRegisterWindow(ignore, nullptr);
    const int32_t started = StartPanel(kLine, argv[1], reinterpret_cast<intptr_t>(&callback),
                                       static_cast<uint16_t>(std::atoi(argv[2])));
    std::printf("started %d\n", started);
    std::fflush(stdout);
    if (started < 1) return 1;
    LCBCommand(kLine, 6, 0, nullptr);

    int signal = 0;
    sigwait(&stop, &signal);
    CloseCom(kLine);
    std::lock_guard lock(tally.mutex);
    std::printf("summary messages %ld repeated %ld out-of-order %ld errors %ld\nclosed\n", tally.messages,
                tally.repeated, tally.outOfOrder, tally.errors);
    return 0;
}
