// Which of SDL's renderers a window draws with, decided before any OpenGL library is
// loaded into this process. Where the only OpenGL draws on the CPU (no graphics device, or
// a display such as a virtual one whose OpenGL is a software rasteriser) SDL's own
// software renderer costs a fraction of it, and the OpenGL libraries (tens of megabytes)
// never need to be mapped at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

class RendererChoice {
  public:
    // Whether the display's OpenGL draws on the CPU. Without a graphics device this is
    // known at once; with one, a child process opens an OpenGL context on the display and
    // tells its renderer's name. Answered once per process; false when it can't be told
    // (the accelerated renderer is then tried and checked as it opens).
    static bool openGlDrawsOnCpu();

    // Whether an OpenGL renderer's name is one of those that draw on the CPU (Mesa's
    // llvmpipe and softpipe, the old software rasteriser and the like).
    static bool namesCpuRenderer(std::string_view glRenderer);
    // Whether this machine has a device that OpenGL could draw with.
    static bool hasGraphicsDevice();
    // The renderer name a child process's OpenGL context reports; nullopt when the child
    // could not open one, or did not answer within `timeoutSeconds`.
    static std::optional<std::string> probeGlRenderer(double timeoutSeconds);
};

}  // namespace eng
