// Layout files come from the package or from a hot update: building one from any bytes
// must end in a node tree or a LayoutError, never in a crash.
#include <cstdint>
#include <string_view>

#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::DirectorScope director;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto root = eng::LayoutLoader::createNodeFromText(text, "fuzz.csb");
        auto timeline = eng::LayoutLoader::createTimelineFromText(text, "fuzz.csb");
        if (root && timeline) {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, true);
            timeline->step(1.f);
        }
    } catch (const eng::LayoutError&) {
    }
    return 0;
}
