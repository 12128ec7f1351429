/*
 * Fills the desktop's device record from the host name, uname, the machine-id file and the locale
 * variables. A source that fails leaves its field empty, except the language, which falls back to
 * zh_CN.
 */
#include "engine/platform/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace eng {

namespace {

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string languageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v || std::string_view(v) == "C" || std::string_view(v) == "POSIX") continue;
        std::string s(v);
        // Drops the encoding and modifier: en_US.UTF-8 gives en_US.
        return s.substr(0, s.find_first_of(".@"));
    }
    return "zh_CN";
}

}  // namespace

DeviceInfo desktopDeviceInfo() {
    DeviceInfo d;
    std::array<char, 256> host{};
    // The last byte stays zero, since a truncated name may come without a terminator.
    if (::gethostname(host.data(), host.size() - 1) == 0) d.name = host.data();
    utsname u{};
    if (::uname(&u) == 0) {
        d.model = u.machine;
        d.osVersion = std::string(u.sysname) + " " + u.release;
    }
    d.network = "WIFI";
    d.identifier = firstLine("/etc/machine-id");
    d.language = languageFromEnvironment();
    return d;
}

}  // namespace eng
