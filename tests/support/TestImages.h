// Image files for tests: the first bytes of a PNG, enough for the engine's size probe.
#pragma once

#include <cstdint>
#include <string>

namespace fwtest {

std::string pngHeader(std::uint32_t width, std::uint32_t height);
// Writes such a file under the test's writable folder (sub-folders made as needed).
void writePng(const std::string& writable, const std::string& name, std::uint32_t width,
              std::uint32_t height);

}  // namespace fwtest
