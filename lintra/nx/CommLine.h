#pragma once
// TCommLine: one line of a network controller. It belongs to a driver, sits in one of the
// driver's 33 slots (its line number) and does its protocol work on the driver's thread, where
// the driver hands it events through Notify. Clients reach it through line commands (DoCmd) on
// their own threads.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "lintra/nx/CommBuff.h"
#include "lintra/nx/ParamList.h"
#include "lintra/nx/UseCount.h"

namespace lintra {
class TDumbQueue;
}

namespace lintra::nx {

class TCommDriver;

class TCommLine {
public:
    // The driver's events to its lines (Notify).
    enum Event : int32_t {
        evNone = 0,
        evConnect = 1,
        evDisconnect = 2,
        evReadPkt = 6,
        evServe = 8,
        evServeAgain = 9,
        evShutdown = 10,
    };

    TCommLine(const TCommLine &) = delete;
    TCommLine &operator=(const TCommLine &) = delete;
    // Leaves the driver's slot and the line table.
    virtual ~TCommLine();

    // Deletes the line once no line command of a client and no pass of its driver is running.
    // The caller has taken the line out of the line table, or Destroy does so, and holds a use
    // of the driver (the line's destruction uses it).
    static void Destroy(TCommLine *line);

    // The line commands in progress on clients' threads (LineCommand counts them while it finds
    // the line in the table, so none begins once the line has left it).
    TUseCount &Users() { return users_; }
    // Waits at most ms for a message for the client (a line without a receive queue waits the
    // whole time); true when one is there.
    bool AwaitMessage(uint32_t ms);
    // Set by the create path: the line table handle, then the slot AddLine answered.
    void SetHandle(int32_t handle) { handle_ = handle; }
    void SetLineNumber(int32_t lineNumber) { lineNumber_ = lineNumber; }

    // Takes the list when one is given.
    virtual bool Init(const TParamList *params);
    virtual int32_t DoCmd(int32_t cmd, intptr_t p1, intptr_t p2);
    virtual int32_t Serve() = 0;
    // A disabled line ignores every event (0).
    virtual int32_t Notify(int32_t event, TCommBuff *buffer);
    virtual void Ev_Connect() = 0;
    virtual void Ev_Disconnect() = 0;
    virtual int32_t Ev_ReadPkt(TCommBuff &buffer) = 0;
    virtual int32_t SendBuf(const uint8_t *bytes, int32_t length) = 0;
    virtual void Shutdown() = 0;

    int32_t Handle() const { return handle_; }
    TCommDriver &Driver() const { return driver_; }
    int32_t LineNumber() const { return lineNumber_; }
    int32_t Tag() const { return tag_; }
    // Read on the thread that creates the line; ParamsCopy wherever a client may set one.
    const TParamList &Params() const { return params_; }
    TParamList ParamsCopy();
    int32_t TypeDigit() const { return typeDigit_; }
    int32_t LineType() const { return lineType_; }
    bool Open() const { return open_; }
    bool Enabled() const { return enabled_; }

protected:
    explicit TCommLine(TCommDriver &driver);
    // The line is about to go: a client waiting inside a line command gives up now.
    virtual void Abandon() {}
    // Sets one key=value line of the parameters, replacing the key's first line.
    void SetParam(std::string_view key, std::string_view value);

    // Created by the concrete line; the base answers the queue figures from them.
    TDumbQueue *sendQueue_ = nullptr;
    TDumbQueue *rcvQueue_ = nullptr;
    // Set and cleared on the driver's thread, read by clients too.
    std::atomic<bool> open_{false};
    bool enabled_ = false;   // set by the concrete line at the end of its construction
    int32_t typeDigit_ = -1;  // the line's protocol digit in the controller's configuration
    int32_t lineType_ = 0;    // the Driver API line type

private:
    friend class TCommDriver;
    // Out of the line table, waiting clients woken, and back once every command has returned.
    void Withdraw();
    // Waiting clients woken and gone; the caller took the line out of the table.
    void Retire();

    TCommDriver &driver_;
    TUseCount users_;
    int32_t handle_ = -1;
    int32_t lineNumber_ = -1;
    std::atomic<int32_t> tag_{0};  // set by clients, read by nothing of the library
    std::mutex paramsMutex_;  // a client may set a parameter while another creates the line
    TParamList params_;
};

}  // namespace lintra::nx
