// Message digests as lower-case hex: MD5 (file differences, cache names) and SHA-256
// (integrity of downloaded files). File digests read the file in pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng::crypto {

std::string md5Hex(std::string_view data);
std::string sha256Hex(std::string_view data);

// Both digests and the size of a file, in one pass over it.
struct FileDigest {
    std::string md5;
    std::string sha256;
    std::uint64_t size = 0;
};

// Nothing when the file cannot be read.
std::optional<FileDigest> digestFile(const std::string& path);
std::optional<std::string> md5FileHex(const std::string& path);
std::optional<std::string> sha256FileHex(const std::string& path);

// Lower-case hex of raw bytes.
std::string toHex(std::string_view bytes);

}  // namespace eng::crypto
