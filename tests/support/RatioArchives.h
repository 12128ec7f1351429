// Two archives that no entry's own ratio bound refuses, yet that unpack far beyond what
// they weigh: many entries each too small to be held to that bound, and entries large
// enough for it that each pack within it. Both are made afresh (a few seconds) and kept
// for the rest of the program.
#pragma once

#include <cstdint>
#include <string>

namespace fwtest {

struct RatioArchive {
    const char* what;
    // The archive's bytes and what its entries unpack to.
    std::string bytes;
    std::uint64_t unpacked = 0;
};

// 500 entries of 1 MiB less one byte of zeros: 524,287,500 bytes from about 560 KB.
const RatioArchive& smallEntriesArchive();
// 8 entries of 1.5 MiB, each 32 KiB of noise followed by zeros: each packs at about 1:46,
// 12 MiB in all.
const RatioArchive& packedEntriesArchive();

}  // namespace fwtest
