#pragma once
// The library's calls as the windows make them: each runs on a worker thread while the GUI
// thread keeps its event loop going, so opening a line (the library pauses there for hundreds of
// milliseconds) or waiting for a silent panel never freezes the window, and an abort is taken
// meanwhile. The operation itself stays sequential: a call returns only when the library did.
#include "zaltor/shell/binding/LintraCalls.h"

namespace zaltor::windows {

class TUnblockedCalls final : public shell::TLintraCalls {
public:
    explicit TUnblockedCalls(shell::TLintraCalls &library) : library_(library) {}

    void CloseCom(int32_t line) override;
    int32_t LCBCommand(uint16_t line, uint16_t cmd, uint16_t count, const uint8_t *params) override;
    int32_t SendCmdGetReply(uint16_t line, int32_t address, uint16_t cmd, uint16_t count, const uint8_t *params,
                            LintraEventRecord *reply) override;
    int32_t SendPultCommand(uint16_t line, int32_t address, uint16_t cmd, uint16_t count,
                            const uint8_t *params) override;
    int32_t StartPanel(int32_t line, const char *port, intptr_t wnd, uint16_t address) override;
    int32_t DriverCreate(int32_t type, const char *params) override;
    int32_t DriverDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) override;
    int32_t DriverLineCreate(int32_t driver, int32_t slot, int32_t lineType, const char *params) override;
    int32_t DriverLineDoCmd(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2) override;

private:
    shell::TLintraCalls &library_;
};

}  // namespace zaltor::windows
