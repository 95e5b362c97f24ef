/*
 * Runs the passes of the driver shared by the bridged panels of one NX line. A registry keyed by
 * line handle holds weak pointers, so OfLine finds a driver only while some panel still owns it.
 * Step holds the next panel's slot and lets it send its queued command. When processing is on, it
 * then fetches one NX message through GetMsgInt, and ProcQueue routes it to the panel at the
 * frame's address or to every panel. serveHeld delivers records while only the slot is held, with
 * no driver lock.
 */
#include "lintra/bridge/NXPultsDriver.h"

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lintra/bridge/NXPultControl.h"
#include "lintra/bridge/NXPultMessages.h"
#include "lintra/ports/intlcb/HexText.h"
#include "lintra/ports/lines/LoopThread.h"
#include "lintra/ports/lines/ReqstFile.h"
#include "lintra/runtime/CommonProc.h"

namespace lintra::bridge {
namespace {

// The drivers by NX line handle; an entry expires with the last panel of its driver.
std::mutex driversMutex;
// Weak pointers keep the registry from owning a driver, so it still dies with its last panel.
std::map<int32_t, std::weak_ptr<TNXPultsDriver>> drivers;

}  // namespace

std::shared_ptr<TNXPultsDriver> TNXPultsDriver::OfLine(int32_t handle) {
    std::lock_guard lock(driversMutex);
    const auto found = drivers.find(handle);
    // lock() gives null for an entry whose driver has already gone.
    return found == drivers.end() ? nullptr : found->second.lock();
}

std::shared_ptr<TNXPultsDriver> TNXPultsDriver::Create(std::unique_ptr<TNXLineLink> link, bool threaded) {
    // The constructor is private, so make_shared cannot build it here.
    std::shared_ptr<TNXPultsDriver> driver(new TNXPultsDriver(std::move(link)));
    {
        std::lock_guard lock(driversMutex);
        // This overwrites any entry for the handle, including an expired one left by a dying
        // driver.
        drivers[driver->handle_] = driver;
    }
    if (threaded) {
        driver->thread_ = std::make_unique<TLoopThread>(
            "TNXPultsDriver", TLoopThread::Loop{kStartPauseMs, [raw = driver.get()] { return raw->PassAndPause(); }});
        driver->thread_->Start();
    }
    return driver;
}

TNXPultsDriver::TNXPultsDriver(std::unique_ptr<TNXLineLink> link) : link_(std::move(link)), handle_(link_->handle()) {}

TNXPultsDriver::~TNXPultsDriver() {
    // The thread stops before the entry goes, so no pass runs on a driver being torn down.
    thread_.reset();
    std::lock_guard lock(driversMutex);
    // A driver started for the line since this one expired keeps its entry.
    const auto found = drivers.find(handle_);
    if (found != drivers.end() && found->second.expired()) drivers.erase(found);
}

bool TNXPultsDriver::enter(TNXPultControl *panel, uint8_t address) { return slots_.enter(panel, address); }

void TNXPultsDriver::leave(TNXPultControl *panel) { slots_.leave(panel); }

template <typename Serve>
bool TNXPultsDriver::serveHeld(TAddressSlots<TNXPultControl>::Held held, Serve &&serve) {
    // An empty hold means no panel to serve.
    if (!held) return false;
    std::vector<EventRecord> records = serve(*held.line);
    // The slot stays held until held leaves scope after the last delivery, so leave() waits for
    // it.
    for (EventRecord &record : records) held.line->SendEvInfo(record);
    return true;
}

void TNXPultsDriver::toEveryPanel(const PanelFrame &frame) {
    // Slots without a panel are skipped because serveHeld answers false for them.
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        serveHeld(slots_.hold(slot), [&](TNXPultControl &panel) { return panel.ServeMsg(frame); });
}

uint32_t TNXPultsDriver::Step() {
    TAddressSlots<TNXPultControl>::Held next = slots_.holdNext();
    if (!next) return kNoPanelPauseMs;
    // processing is read once, so the pause matches whether this pass fetched even if
    // setProcessing runs meanwhile.
    const bool fetch = processing_;
    // An exception from serving or fetching is logged, and the pass still counts toward saving.
    try {
        serveHeld(std::move(next), [](TNXPultControl &panel) { return panel.ServePult(); });
        if (fetch) ProcQueue();
    } catch (const std::exception &e) {
        LogMain(std::string("TNXPultsDriver.Execute::") + e.what(), 2);
    }
    // Passes 101, 202 and so on save the line state.
    if (++passes_ % kSavePasses == 0) SaveLineState();
    // The pause is 20 ms after a fetch and 120 ms with processing off.
    return fetch ? kPassPauseMs : kNoProcessingPauseMs + kPassPauseMs;
}

// A message waiting on the NX line is taken at once: the pause between passes only idles a line
// with nothing to hand on, and a burst is not held to one message per pause.
uint32_t TNXPultsDriver::PassAndPause() {
    const uint32_t pause = Step();
    // Only a pass that fetched waits on the link; pauses of 50 or 120 ms go back to the loop as
    // they are.
    if (pause != kPassPauseMs) return pause;
    link_->AwaitMessage(tessel::SteadyClock::instance(), pause);
    return 0;
}

int32_t TNXPultsDriver::GetMsgInt(PanelFrame &frame) {
    nx::TNXMsg msg{};
    // CD_GetMsg fills msg through its address passed as an integer.
    const int32_t result = link_->Command(nx::CD_GetMsg, reinterpret_cast<intptr_t>(&msg));
    // The frame is cleared first, so a failure or an empty queue leaves zeros.
    frame = PanelFrame{};
    if (result < 0) {
        LogMain("TNXIntLCBMaster.GetMsgInt::Отказ драйвера Res=" + std::to_string(result), 8);
        return -1;
    }
    if (result == 0) {
        LogMain("TNXPultControl.GetMsgInt::Очередь драйвера пуста", 10);
        return 0;
    }
    const TNXPultMessage mapped = MapPultMessage(msg, result);
    for (size_t i = 0; i < mapped.log.size(); ++i) {
        // Only the first log line can carry the frame dump.
        if (i == 0 && mapped.dumpFrame) LogLineBytes16(0, mapped.log[i], mapped.frame.bytes, 10);
        else LogMain(mapped.log[i], 10);
    }
    frame = mapped.frame;
    return mapped.result;
}

void TNXPultsDriver::ProcQueue() {
    PanelFrame frame;
    const int32_t result = GetMsgInt(frame);
    LogLineBytes16(0, "TNXPultsDriver.ProcQueue::Получили из очереди Res=" + std::to_string(result) + " << ",
                   frame.bytes, 9);
    if (result == 0) return;
    // A driver failure becomes a line-loss frame for every panel.
    if (result < 0) {
        frame.bytes[1] = PanelFrame::kInternalAddress;
        frame.bytes[2] = PanelFrame::kCodeConnectionLost;
        toEveryPanel(frame);
        return;
    }
    const uint8_t address = frame.address();
    if (frame.isInternal()) {
        // Any internal frame other than a loss clears the flag.
        lineLost_ = frame.code() == PanelFrame::kCodeConnectionLost;
        toEveryPanel(frame);
        return;
    }
    // A unit loss or restore is readdressed as internal for the panel at that unit only; with no
    // panel there it is dropped without a log.
    if (frame.code() == PanelFrame::kCodeConnectionLost || frame.code() == PanelFrame::kCodeConnectionRestored) {
        PanelFrame internal = frame;
        internal.bytes[1] = PanelFrame::kInternalAddress;
        serveHeld(slots_.hold(address), [&](TNXPultControl &panel) { return panel.ServeMsg(internal); });
        return;
    }
    // A frame that fails validation still reaches every panel, after a log line.
    if (!IsValidFrame(frame)) {
        LogMain("TNXPultsDriver.ProcQueue::!!! Неправильное сообщение из очереди", 7);
        toEveryPanel(frame);
        return;
    }
    const bool served = serveHeld(slots_.hold(address), [&](TNXPultControl &panel) {
        LogMain("TNXPultsDriver.ProcQueue::Передаём сообщение на разбор", 7);
        return panel.ServeMsg(frame);
    });
    // An address with no panel is logged, and its frame goes to every panel.
    if (served) return;
    LogMain("TNXPultsDriver.ProcQueue::Событие от неверного адреса Addr=" + Hex2(address), 7);
    toEveryPanel(frame);
}

}  // namespace lintra::bridge
