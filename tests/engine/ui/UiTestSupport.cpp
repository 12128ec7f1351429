/*
 * Builds the opening bytes of a PNG in memory, up to the image header's fields, with no pixels
 * behind.
 */
#include "UiTestSupport.h"

namespace uitest {

std::string pngHeader(unsigned w, unsigned h) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    }
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

}  // namespace uitest
