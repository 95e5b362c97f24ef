#pragma once
// A scripted NX line for the bridged controls: it records every line command it is given and
// answers from a script (line type, results by command, messages for CD_GetMsg, the reply of
// CD_SendCmdGetReply, the states of CD_GetState). Thread-safe: a control's thread and the
// test's thread use it at once.
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lintra/bridge/NXLineLink.h"
#include "lintra/nx/NXMsgCodec.h"

namespace lintra::bridge::testing {

struct FakeNXLineState {
    struct Call {
        int32_t cmd;
        intptr_t p1;
        intptr_t p2;
        nx::TNXMsg msg{};                // CD_SendCmd, CD_SendCmdGetReply
        std::vector<uint8_t> queryList{};  // CD_SetQueryList: the 32 bytes
    };

    std::mutex mutex;
    int32_t handle = 3;
    int32_t lineType = 4;
    std::map<int32_t, int32_t> results;  // by command; 0 when absent
    std::deque<nx::TNXMsg> incoming;     // for CD_GetMsg
    int32_t getMsgFailure = 0;           // a negative CD_GetMsg result while no message waits
    int32_t replyResult = 0;
    nx::TNXMsg reply{};
    std::deque<int32_t> states;          // CD_GetState answers; the last one repeats
    std::vector<Call> calls;

    void push(std::string_view code, std::initializer_list<uint8_t> data) {
        std::lock_guard lock(mutex);
        incoming.push_back(nx::MakeNXMsg(code, 0, std::vector<uint8_t>(data)));
    }
    void setReply(int32_t result, std::string_view code, std::vector<uint8_t> data) {
        std::lock_guard lock(mutex);
        replyResult = result;
        reply = nx::MakeNXMsg(code, 0, data);
    }
    std::vector<Call> callsOf(int32_t cmd) {
        std::lock_guard lock(mutex);
        std::vector<Call> found;
        for (const Call &call : calls) {
            if (call.cmd == cmd) found.push_back(call);
        }
        return found;
    }
    // The commands in order, CD_GetMsg and CD_GetState left out (a control asks them all the time).
    std::vector<int32_t> commandOrder() {
        std::lock_guard lock(mutex);
        std::vector<int32_t> order;
        for (const Call &call : calls) {
            if (call.cmd != nx::CD_GetMsg && call.cmd != nx::CD_GetState) order.push_back(call.cmd);
        }
        return order;
    }

    int32_t command(int32_t cmd, intptr_t p1, intptr_t p2) {
        std::lock_guard lock(mutex);
        Call call{cmd, p1, p2};
        if ((cmd == nx::CD_SendCmd || cmd == nx::CD_SendCmdGetReply) && p1 != 0)
            std::memcpy(&call.msg, reinterpret_cast<const void *>(p1), sizeof call.msg);
        if (cmd == nx::CD_SetQueryList && p1 != 0) {
            const auto *bytes = reinterpret_cast<const uint8_t *>(p1);
            call.queryList.assign(bytes, bytes + 32);
        }
        calls.push_back(call);
        switch (cmd) {
        case nx::CD_GetLineType:
            return lineType;
        case nx::CD_GetMsg: {
            if (incoming.empty()) return getMsgFailure;
            std::memcpy(reinterpret_cast<void *>(p1), &incoming.front(), sizeof(nx::TNXMsg));
            incoming.pop_front();
            return static_cast<int32_t>(incoming.size()) + 1;
        }
        case nx::CD_SendCmdGetReply:
            if (p2 != 0) std::memcpy(reinterpret_cast<void *>(p2), &reply, sizeof reply);
            return replyResult;
        case nx::CD_GetState: {
            if (states.empty()) return 0;
            const int32_t state = states.front();
            if (states.size() > 1) states.pop_front();
            return state;
        }
        default: {
            const auto found = results.find(cmd);
            return found == results.end() ? 0 : found->second;
        }
        }
    }
};

class FakeNXLine final : public TNXLineLink {
public:
    explicit FakeNXLine(std::shared_ptr<FakeNXLineState> state) : state_(std::move(state)) {}
    int32_t Command(int32_t cmd, intptr_t p1, intptr_t p2) override { return state_->command(cmd, p1, p2); }
    int32_t handle() const override { return state_->handle; }

private:
    std::shared_ptr<FakeNXLineState> state_;
};

// An opener that hands out links to one scripted line and notes the handle asked for.
inline TNXLineOpener OpenerFor(const std::shared_ptr<FakeNXLineState> &state) {
    return [state](int32_t handle) {
        {
            std::lock_guard lock(state->mutex);
            state->handle = handle;
        }
        return std::make_unique<FakeNXLine>(state);
    };
}

}  // namespace lintra::bridge::testing
