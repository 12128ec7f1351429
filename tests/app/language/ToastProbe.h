// The texts of the toasts showing on the running scene, oldest first.
#pragma once

#include <string>
#include <vector>

#include "app/widgets/RichTextFormat.h"
#include "engine/scene/Director.h"
#include "mvc/Toast.h"

namespace fwtest {

inline std::vector<std::string> toastTexts() {
    std::vector<std::string> out;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return out;
    for (const auto& holder : scene->getChildren()) {
        if (holder->getTag() != fw::Toast::kTag) continue;
        for (const auto& c : holder->getChildren()) {
            if (auto* label = dynamic_cast<fw::RichTextFormat*>(c.get())) {
                out.push_back(label->getData());
            }
        }
    }
    return out;
}

}  // namespace fwtest
