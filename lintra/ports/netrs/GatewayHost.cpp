/*
 * Checks whether a host and service name resolve to at least one IPv4 stream address by asking
 * getaddrinfo.
 */
#include "lintra/ports/netrs/GatewayHost.h"

#include <netdb.h>
#include <sys/socket.h>

namespace lintra {

bool GatewayResolves(const std::string &host, const std::string &service) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // Success needs both a zero return and a non-empty list, and whatever list was returned is
    // freed in every case.
    const bool resolves = getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0 && found;
    if (found) freeaddrinfo(found);
    return resolves;
}

}  // namespace lintra
