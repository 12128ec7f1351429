/*
 * Cuts text into characters and gets past malformed bytes: valid stretches are stepped through by
 * the UTF-8 library, and a bad byte gets a length from its value. The pieces are views into the
 * caller's text, which must outlive them.
 */
#include "app/tools/Utf8Text.h"

#include <utf8.h>

#include <algorithm>

namespace fw::tools::utf8text {

namespace {

std::size_t leadLength(unsigned char b) {
    if (b >= 192 && b <= 223) return 2;
    if (b >= 224 && b <= 239) return 3;
    if (b >= 240 && b <= 247) return 4;
    return 1;
}

}  // namespace

void forEachChar(std::string_view text, const std::function<bool(std::string_view)>& fn) {
    const char* it = text.data();
    const char* end = it + text.size();
    while (it != end) {
        // Everything before `bad` is checked, which the unchecked step below relies on.
        const char* bad = utf8::find_invalid(it, end);
        while (it != bad) {
            const char* start = it;
            utf8::unchecked::next(it);
            if (!fn(std::string_view(start, static_cast<std::size_t>(it - start)))) return;
        }
        if (bad == end) return;
        auto left = static_cast<std::size_t>(end - bad);
        // At least one byte is taken, so the walk advances; the limit stops a lone 0xE4 at the end
        // from reading past the text.
        std::size_t len = std::min(leadLength(static_cast<unsigned char>(*bad)), left);
        it = bad + len;
        if (!fn(std::string_view(bad, len))) return;
    }
}

std::vector<std::string_view> chars(std::string_view text) {
    std::vector<std::string_view> out;
    forEachChar(text, [&](std::string_view c) {
        out.push_back(c);
        return true;
    });
    return out;
}

bool isValid(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

}  // namespace fw::tools::utf8text
