#pragma once
// Whether a gateway's host and port resolve to an IPv4 address. A panel line behind a gateway
// refuses to start without one, where a line-controller gateway line starts and keeps trying.
#include <string>

namespace lintra {

// False for any lookup failure: an unknown name or service, no name server, a temporary error.
bool GatewayResolves(const std::string &host, const std::string &service);

}  // namespace lintra
