#pragma once
// The controller driver types of the Driver API (1 TCP, 2 serial) and its line types (4 T2,
// 5 T3).
namespace lintra::nx {

// Registers all four; run by the library's load before lintra.ini creates drivers.
void RegisterNXDrivers();

}  // namespace lintra::nx
