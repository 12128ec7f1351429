// The version list, as read from the device and as received from the update server:
// every path it keeps must stay inside the update folder, and what the device writes
// back must read as the same list.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/update/VersionList.h"
#include "engine/archive/EntryName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fw::VersionList local = fw::decodeVersionJson(text);
    for (const auto& [path, f] : local.files) {
        if (!eng::archive::isSafeRelativePath(path)) std::abort();
    }
    auto remote = fw::decodeRemoteVersionList(text);
    if (!remote) return 0;
    for (const auto& [path, f] : remote->files) {
        if (!eng::archive::isSafeRelativePath(path) || f.sha256.size() != 64) std::abort();
    }
    auto again = fw::decodeRemoteVersionList(remote->toJson().dump());
    if (!again || again->files != remote->files || again->archives != remote->archives) {
        std::abort();
    }
    return 0;
}
