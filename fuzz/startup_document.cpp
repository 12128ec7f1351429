// The start-up document: its signed envelope and its schema. A refused document must
// leave the configuration exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/NetConfig.h"
#include "config/StartupDocument.h"
#include "engine/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fw::NetConfig cfg;
    const fw::NetConfig before = cfg;
    // No signature made with the built-in key can be forged here.
    if (!fw::StartupDocument::accept(text, cfg)) std::abort();

    auto doc = eng::json::parse(text);
    if (!doc) return 0;
    if (fw::StartupDocument::apply(*doc, cfg)) {
        if (cfg.downloadUrl != before.downloadUrl || cfg.ServerAddr != before.ServerAddr ||
            cfg.DelayEnterTime != before.DelayEnterTime || cfg.AppVersion.has_value()) {
            std::abort();
        }
    }
    return 0;
}
