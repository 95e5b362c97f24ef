#pragma once
// The Driver API as the library calls it in-process; the exports of lintra.h wrap these.
#include <cstdint>

namespace lintra::nx {

int32_t CreateDriver(int32_t type, const char *params);
int32_t DriverCommand(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2);
int32_t CreateLine(int32_t driverHandle, int32_t lineNo, int32_t lineType, const char *params);
int32_t LineCommand(int32_t handle, int32_t cmd, intptr_t p1, intptr_t p2);
// In-process only: waits at most ms for a message on the line's receive queue, so that a
// bridged line takes it at once; 1 when one is there, 0 after the wait, -1 when no such line.
int32_t AwaitLineMessage(int32_t handle, uint32_t ms);
// Destroys every driver with its lines; answers 0. The library's unload runs it first.
int32_t DestroyAllDrivers();

}  // namespace lintra::nx
