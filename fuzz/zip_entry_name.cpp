// The check of archive entry names: whatever it accepts must stay below the folder it
// is joined to.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/archive/EntryName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view name(reinterpret_cast<const char*>(data), size);
    if (!eng::archive::isSafeEntryName(name)) return 0;
    std::filesystem::path joined = std::filesystem::path("/stage") / std::string(name);
    std::string normal = joined.lexically_normal().string();
    if (normal.rfind("/stage/", 0) != 0) std::abort();
    if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        std::abort();
    }
    return 0;
}
