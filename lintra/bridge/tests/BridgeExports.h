#pragma once
// The Driver API and the line exports of the real liblintra.so, bound with dlopen: what a client
// of a panel or a line-controller line behind an NX line calls.
#include "lintra/nx/tests/DriverExports.h"

namespace lintra::bridge::test {

struct BridgeExports : nx::test::DriverExports {
    decltype(&::StartPanel) startPanel = Bind<decltype(&::StartPanel)>("StartPanel");
    decltype(&::StartIntCom) startIntCom = Bind<decltype(&::StartIntCom)>("StartIntCom");
    decltype(&::LCBCommand) lcbCommand = Bind<decltype(&::LCBCommand)>("LCBCommand");
    decltype(&::SendCmdGetReply) sendCmdGetReply = Bind<decltype(&::SendCmdGetReply)>("SendCmdGetReply");
    decltype(&::SendPultCommand) sendPultCommand = Bind<decltype(&::SendPultCommand)>("SendPultCommand");
    decltype(&::CloseCom) closeCom = Bind<decltype(&::CloseCom)>("CloseCom");
    decltype(&::LintraRegisterWindow) registerWindow = Bind<decltype(&::LintraRegisterWindow)>("LintraRegisterWindow");
    decltype(&::LintraUnregisterWindow) unregisterWindow =
        Bind<decltype(&::LintraUnregisterWindow)>("LintraUnregisterWindow");

    bool ok() const {
        return DriverExports::ok() && startPanel && startIntCom && lcbCommand && sendCmdGetReply && sendPultCommand && closeCom && registerWindow &&
               unregisterWindow;
    }
};

}  // namespace lintra::bridge::test
