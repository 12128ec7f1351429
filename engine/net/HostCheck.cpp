/*
 * Keeps one replaceable check for the whole process and recognises loopback hosts from their text
 * alone. With no check installed, checkHost returns the empty text that means allowed.
 */
#include "engine/net/HostCheck.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace eng::net {

namespace {

// The process's check; reached from the frame loop's thread only.
HostCheck& installed() {
    // Never deleted, so the check stays usable while other static objects are destroyed at exit.
    static HostCheck* check = new HostCheck();
    return *check;
}

std::string lowered(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

HostCheck setHostCheck(HostCheck check) {
    return std::exchange(installed(), std::move(check));
}

std::string checkHost(const std::string& host) {
    const HostCheck& check = installed();
    return check ? check(host) : std::string();
}

bool isLoopbackHost(const std::string& host) {
    std::string h = lowered(host);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (h == "localhost" || h == "localhost.") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, h.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        // An IPv4 loopback address written as IPv6 (::ffff:127.x.y.z).
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

}  // namespace eng::net
