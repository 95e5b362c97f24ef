/*
 * Registers the TCP and serial controller driver types and the T2 and T3 line types with the
 * Driver API's factories. Each driver factory builds a fresh driver, and each line factory builds
 * a fresh line bound to the driver passed in.
 */
#include "lintra/nx/NXDriverKinds.h"

#include "lintra/nx/DriverTypes.h"
#include "lintra/nx/NXEthDriver.h"
#include "lintra/nx/NXLineT2.h"
#include "lintra/nx/NXLineT3.h"
#include "lintra/nx/NXSioDriver.h"

namespace lintra::nx {

void RegisterNXDrivers() {
    RegisterDriverType(TNXEthDriver::kType, [] { return std::unique_ptr<TCommDriver>(new TNXEthDriver); });
    RegisterDriverType(TNXSioDriver::kType, [] { return std::unique_ptr<TCommDriver>(new TNXSioDriver); });
    RegisterLineType(TNXLineT2::kType, [](TCommDriver &d) { return std::unique_ptr<TCommLine>(new TNXLineT2(d)); });
    RegisterLineType(TNXLineT3::kType, [](TCommDriver &d) { return std::unique_ptr<TCommLine>(new TNXLineT3(d)); });
}

}  // namespace lintra::nx
