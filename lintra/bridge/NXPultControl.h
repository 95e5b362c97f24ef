#pragma once
// TNXPultControl: a panel line whose panel lies behind a T2 line of a network controller. Toward
// the client it is a panel line like the serial one (the same exports, frames and records);
// toward the panel everything goes through the NX line's commands: queued commands leave by
// CD_SendCmd in the passes of the line's TNXPultsDriver, the direct exchange runs
// CD_SendCmdGetReply on the client's thread, and answers and panel messages come back through
// the driver's fetch of the line's messages (ServeMsg). There is no message polling of its own:
// the NX line polls the panel.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lintra/bridge/NXLineLink.h"
#include "lintra/ports/intlcb/AnswerCounter.h"
#include "lintra/ports/lines/PanelLine.h"
#include "lintra/ports/lines/PortControl.h"
#include "platform/Clock.h"

namespace lintra::bridge {

class TNXPultsDriver;

class TNXPultControl final : public TPortControl, public TPanelLine {
public:
    static constexpr size_t kQueueCapacity = 10240;

    // What names the wire of a port string: "NX line " and the handle it resolves to, or the
    // port string upper-cased when it resolves to no line.
    static std::string WireKeyOf(const std::string &port);

    TNXPultControl(int line, uint8_t address, TNXLineOpener opener = OpenDriverApiLine,
                   tessel::Clock &clock = tessel::SteadyClock::instance());
    // Leaves the driver, waiting for a pass that is serving this line; the driver and its
    // thread go with the last panel of the NX line.
    ~TNXPultControl() override;

    // Joins the driver already serving the NX line the port string names, or checks the line
    // (type T2, the panel address taken) and starts its driver. Either way the panel's unit is
    // registered on the NX line with this line's message number and its polling switched on.
    bool InitCom(const std::string &port, int line) override;
    bool ReInitCom() override { return true; }
    // Internal frames switch the NX line's polling (0x65 off, 0x66 on); others are signed and
    // queued. Always 0.
    int SendComMsg(const PanelFrame &frame, int priority) override;
    // Once: stops the NX line's polling and shuts the line down.
    void StopLine() override;
    std::optional<uint16_t> messageNumberToKeep() const override { return currentNumber_.load(); }
    int32_t answerCounter() const override { return answers_.value(); }

    uint8_t panelAddress() const override { return address_; }
    void SendCmdGetRepl(const PanelFrame &command, EventRecord &reply) override;
    // The NX line keeps the message numbers; there is no buffer here to reset.
    void RequestReset() override {}
    std::string wireKey() const override { return WireKeyOf(portName()); }

    // The driver's steps for this line, each answering the records for the driver to deliver;
    // the driver holds servingMutex until it has delivered them.
    // ServePult sends the oldest queued command; its records are loss reports only.
    std::vector<EventRecord> ServePult();
    // One frame of the NX line's messages, meant for this panel or for every panel.
    std::vector<EventRecord> ServeMsg(const PanelFrame &frame);
    std::mutex &servingMutex() { return servingMutex_; }

    // Sends a signed frame by CD_SendCmd, saving the line state every 256 sends.
    void TransmitMsg(const PanelFrame &frame);

    bool silent() const { return silent_.load(); }
    bool reqenbld() const { return reqenbld_.load(); }
    uint16_t currentMsgNumber() const { return currentNumber_.load(); }
    int32_t sends() const { return sends_.load(); }
    int32_t noAnswers() const { return noAnswers_.load(); }
    int32_t errorAnswers() const { return errorAnswers_.load(); }

private:
    bool joinDriver(const std::shared_ptr<TNXPultsDriver> &driver);
    bool startDriver(int32_t handle, const std::string &port);
    void registerUnit(int line);
    int32_t SendCmdInt(PanelFrame frame);
    int32_t sendFrame(int32_t cmd, const PanelFrame &frame, nx::TNXMsg *reply = nullptr);
    EventRecord internalRecord(const PanelFrame &frame) const;
    EventRecord answerRecord(const PanelFrame &frame);
    void loseConnection(std::vector<EventRecord> &out);

    const uint8_t address_;
    const TNXLineOpener opener_;
    tessel::Clock &clock_;
    std::unique_ptr<TNXLineLink> link_;
    std::shared_ptr<TNXPultsDriver> driver_;
    std::mutex servingMutex_;

    std::atomic<bool> silent_{false};
    std::atomic<bool> reqenbld_{false};
    std::atomic<bool> newCommand_{false};
    int noconnskip_ = 0;  // logged only: nothing here raises it
    std::atomic<uint16_t> currentNumber_{0};
    std::atomic<int32_t> sends_{0};
    std::atomic<int32_t> noAnswers_{0};
    std::atomic<int32_t> errorAnswers_{0};
    TAnswerCounter answers_;

    // Answers are decoded into the line's last record in place (codes without data of their own
    // keep the previous), on the driver's thread and on a client's direct exchange alike.
    std::mutex recordMutex_;
    EventRecord lastRecord_{};
};

}  // namespace lintra::bridge
