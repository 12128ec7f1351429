// The masking layer of a new-player guide: a sprite as large as the given size, drawn with
// the guide-mask program, whose texture rectangle places the mask image so that the
// image's anchor point lies at the given position. Touches on the image's opaque shape pass
// through to what lies beneath; touches elsewhere on the mask are held, or handed to a
// function that decides.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "app/tools/HitTest.h"
#include "engine/ui/Sprite.h"

namespace fw::tools {

// Asked with (mask, point in the mask's space, hit value, ended): on BEGAN (ended false)
// its answer claims the touch; at the end of a claimed touch it is told again.
using HelpMaskSwallow =
    std::function<bool(eng::Sprite& mask, eng::Vec2 point, bool hit, bool ended)>;

struct HelpMaskOptions {
    std::string image;
    eng::Vec2 pos;
    eng::Vec2 anchor{0.5f, 0.5f};
    std::optional<eng::Color4B> colour;
    // Absent (monostate): the mask claims exactly the touches off the image's opaque shape;
    // false: the mask takes no touch; a function: it decides.
    std::variant<std::monostate, bool, HelpMaskSwallow> swallow;
    std::optional<eng::Size> size;  // the screen's when absent
    HitTest::ImageArgs hitTest;     // further arguments of the pixel hit test
};

constexpr const char* kHelpMaskShader = "shaders/helpmask.glsl";

// The mask sprite, or null when its sprite or its program cannot be made.
eng::SpritePtr createHelpMask(const HelpMaskOptions& options);

}  // namespace fw::tools
