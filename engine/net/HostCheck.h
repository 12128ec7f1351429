// Which hosts the process may open connections to: by default every host. The test
// programs allow only this machine, so that no test waits on a name resolver or reaches an
// address outside. The socket connection and the HTTP transport ask before they resolve a
// name, and again for the address they are about to connect to.
#pragma once

#include <functional>
#include <string>

namespace eng::net {

// Empty when `host` (a name or an address as an address or a connect call carries it) may
// be reached; else why not.
using HostCheck = std::function<std::string(const std::string& host)>;

// Installs the check (none: every host may be reached); returns the previous one.
HostCheck setHostCheck(HostCheck check);
// The installed check's verdict on `host`: empty when it may be reached.
std::string checkHost(const std::string& host);

// Whether `host` names this machine by itself: "localhost", an IPv4 address in
// 127.0.0.0/8 or the IPv6 loopback address (in brackets or not), never by a lookup.
bool isLoopbackHost(const std::string& host);

}  // namespace eng::net
