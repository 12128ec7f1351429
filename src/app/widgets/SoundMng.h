// The one sound manager. (Least form: the application object's life-cycle calls.)
#pragma once

#include <optional>
#include <string>

namespace fw {

class SoundMng {
public:
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground() {}
    // The audio id of the effect started, -1 with effects off, nothing when not played.
    std::optional<int> playEffect(const std::string& /*path*/, bool /*loop*/ = false) {
        return std::nullopt;
    }
};

}  // namespace fw
