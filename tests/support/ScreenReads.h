// What a screen test reads off the running scene: a text by its path under a root, whether a
// node is showing, and the toast the player saw last. Fixtures take these in as a base.
#pragma once

#include <string>

#include "app/language/ToastProbe.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace fwtest {

struct ScreenReads {
    // The string of the text at the path, or "<none>" when there is no such text.
    static std::string text(eng::Node* root, const std::string& path) {
        auto* t = root ? dynamic_cast<eng::Text*>(root->getChildByPath(path)) : nullptr;
        return t ? t->getString() : "<none>";
    }
    static bool shown(eng::Node* root, const std::string& path) {
        eng::Node* n = root ? root->getChildByPath(path) : nullptr;
        return n && n->isVisible();
    }
    // The newest toast's text, or empty when none is showing.
    static std::string lastToast() {
        auto t = toastTexts();
        return t.empty() ? std::string() : t.back();
    }
};

}  // namespace fwtest
