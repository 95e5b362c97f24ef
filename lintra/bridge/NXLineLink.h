#pragma once
// TNXLineLink: the line of a network controller that a bridged panel or line-controller line
// talks to, through the line commands of the Driver API and nothing else. Tests put a scripted
// line in its place.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lintra/nx/CommCodes.h"
#include "lintra/nx/NXMsg.h"
#include "platform/Clock.h"

namespace lintra::bridge {

class TNXLineLink {
public:
    virtual ~TNXLineLink() = default;
    // A line command (CommCodes.h) with its result; -1 once the line is gone.
    virtual int32_t Command(int32_t cmd, intptr_t p1 = 0, intptr_t p2 = 0) = 0;
    virtual int32_t handle() const = 0;
    // The pause between two passes of a bridged line's thread: at most ms, over as soon as the
    // line has a message for it.
    virtual void AwaitMessage(tessel::Clock &clock, uint32_t ms) { clock.sleepMs(ms); }

    int32_t SendMsg(int32_t cmd, const nx::TNXMsg &msg, nx::TNXMsg *reply = nullptr) {
        return Command(cmd, reinterpret_cast<intptr_t>(&msg), reinterpret_cast<intptr_t>(reply));
    }
};

// Opens the link to the NX line with this handle; the library's own goes through the Driver API.
using TNXLineOpener = std::function<std::unique_ptr<TNXLineLink>(int32_t handle)>;
std::unique_ptr<TNXLineLink> OpenDriverApiLine(int32_t handle);

// The NX line handle a port string names: a port alias of lintra.ini first (the last entry
// first, case ignored), else "LIN" in any case and a number of up to four digits from the
// fourth character on. Nothing for any other string.
std::optional<int32_t> ResolveNXLine(const std::string &port);
// The wire key of a panel line behind the NX line with this handle: two port strings naming
// one line give one key.
std::string NXLineWireKey(int32_t handle);
// True when the port string is meant for a network-controller line (an alias, or "LIN" in any
// case), whether or not it names one that exists.
bool NamesNXLine(const std::string &port);

}  // namespace lintra::bridge
