#pragma once
// TNXIntLCBControl: an intelligent line-controller line behind a T3 line of a network controller
// (StartIntCom with "LIN" + handle or a port alias). Toward the client it is the serial kind;
// the NX line polls the units, and the internal frames of LCBCommand become its line commands.
#include <memory>
#include <string>

#include "lintra/bridge/NXLineLink.h"
#include "lintra/ports/intlcb/IntLcbLine.h"

namespace lintra::bridge {

class TNXIntLCBControl final : public TIntLcbLine {
public:
    static constexpr int32_t kLineTypeT3 = 5;

    explicit TNXIntLCBControl(int line, TNXLineOpener opener = OpenDriverApiLine,
                              tessel::Clock &clock = tessel::SteadyClock::instance());
    ~TNXIntLCBControl() override;

    // False when the port string names no NX line or one of another type.
    bool InitCom(const std::string &port, int line) override;
    // No port of its own to reopen.
    bool ReInitCom() override { return true; }
    int SendComMsg(const PanelFrame &frame, int priority) override;
    // Once: the NX line stops polling and shuts down; the line is closed.
    void StopLine() override;
    // Frames keep the serial layout: the NX line carries them to the units as they are.
    ControllerLink controllerLink() const override { return ControllerLink::Serial; }

private:
    std::unique_ptr<TBaseThread> MakeLineReset() override;
    // A line command; -1 before the NX line is opened.
    int32_t command(int32_t cmd, intptr_t p1 = 0);
    void sendQueryList();

    TNXLineOpener opener_;
    std::unique_ptr<TNXLineLink> link_;
};

}  // namespace lintra::bridge
