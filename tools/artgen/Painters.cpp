/*
 * Maps the kind named in a manifest entry to the function that paints it. Lookup and listing read
 * the same map, so a row added there serves both.
 */
#include "Painters.h"

#include <map>

namespace artgen {

namespace {

// Built on the first call, so it doesn't depend on the order in which static objects of other
// files are set up.
const std::map<std::string, Painter>& table() {
    static const std::map<std::string, Painter> kinds = {
        {"panel", paintPanel},
        {"button", paintButton},
        {"entry", paintEntry},
        {"tab", paintTab},
        {"close", paintClose},
        {"badge", paintBadge},
        {"bar", paintBar},
        {"check", paintCheck},
        {"ribbon", paintRibbon},
        {"caption", paintCaption},
        {"bubble", paintBubble},
        {"icon", paintIcon},
        {"crop", paintCrop},
        {"animal", paintAnimal},
        {"building", paintBuilding},
        {"land", paintLand},
        {"scene", paintScene},
        {"food", paintFood},
        {"dish", paintDish},
        {"character", paintCharacter},
        {"glow", paintGlow},
        {"shape", paintShape},
        {"cloud", paintCloud},
        {"splash", paintSplash},
        {"avatarFrame", paintAvatarFrame},
    };
    return kinds;
}

}  // namespace

// Callers must test the result before calling it, since an unknown kind isn't an error here.
Painter findPainter(const std::string& kind) {
    auto it = table().find(kind);
    return it == table().end() ? nullptr : it->second;
}

std::vector<std::string> painterKinds() {
    std::vector<std::string> names;
    // The map is sorted, so the names come out in alphabetical order.
    for (const auto& [name, p] : table()) names.push_back(name);
    return names;
}

}  // namespace artgen
