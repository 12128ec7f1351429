/*
 * Judges paths by their text alone, segment by segment; the entry check drops one closing slash
 * and leaves the rest to the path check.
 */
#include "engine/archive/EntryName.h"

namespace eng::archive {

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // At equality an empty last segment is still examined, so "a/" (size 2, start 2) is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        for (char c : segment) {
            if (c == '\\' || c == ':' || c == '\0') return false;
        }
        start = end + 1;
    }
    return true;
}

bool isSafeEntryName(std::string_view name) {
    if (!name.empty() && name.back() == '/') name.remove_suffix(1);
    return isSafeRelativePath(name);
}

}  // namespace eng::archive
