/*
 * Cuts text at a delimiter and uses those pieces to find a node by a dotted path.
 */
#include "app/update/GlobalHelpers.h"

namespace fw {

std::optional<std::vector<std::string>> split(std::string_view input, std::string_view delimiter) {
    if (delimiter.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = input.find(delimiter, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(input.substr(start));
            return pieces;
        }
        pieces.emplace_back(input.substr(start, at - start));
        start = at + delimiter.size();
    }
}

eng::Node* getChildByWalkName(const eng::Node& node, std::string_view walkName) {
    auto parts = split(walkName, ".");
    const eng::Node* at = &node;
    eng::Node* found = nullptr;
    // The split always has a value here, since its delimiter is not empty. The search stops at the
    // first missing part, so a partial match is never returned.
    for (const auto& part : *parts) {
        found = at->getChildByName(part);
        if (!found) return nullptr;
        at = found;
    }
    return found;
}

}  // namespace fw
