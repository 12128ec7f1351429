// Feeds an arbitrary byte stream to the frame reader in pieces whose sizes the stream's
// first byte chooses. The reader must either cut whole frames within the limit or refuse.
#include "engine/net/Framing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    eng::FrameReader reader;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        const bool ok = reader.feed(data + at, n, [](eng::Frame&& f) {
            if (f.payload.getSize() > eng::kMaxPayload) std::abort();
        });
        if (!ok) break;
    }
    return 0;
}
