// The desktop host: a window that shows the game in the phone's shape and lets a person
// play it with the mouse. The left button is the single touch, the wheel drags what scrolls
// under the pointer, Escape is the back key, and the keyboard types into the edit box whose
// keyboard is open. Closing the window quits (running the exit hooks), minimising sends
// the game to the background and restoring brings it back. Resizing keeps the design space's
// scaling rule. It can also draw into memory without a window (no display needed), for screenshots
// of scripted runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/host/Host.h"
#include "engine/scene/Director.h"

namespace eng {

class EditBox;
class Renderer;
struct PixelImage;

struct DesktopOptions {
    // Window size in pixels: half the design size by default.
    int width = 375;
    int height = 667;
    std::string title = "Fernwhistle";
    // SDL's software renderer instead of the GPU's (what the tests use under a virtual
    // display). Without it the GPU's renderer draws where there is a GPU, and the software
    // renderer where OpenGL would draw on the CPU.
    bool softwareRenderer = false;
    // Draw into memory: no window, no display, no sound, no input but pushed events.
    bool offscreen = false;
    // Music and effects through the sound device, when there is one.
    bool audio = true;
    // Bytes of decoded images kept; past it the least recently drawn are released.
    std::size_t textureBudget = 24u << 20;
    // The font used where a label's font can't be found, and for characters it lacks.
    std::string defaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
};

class DesktopHost final : public Host {
  public:
    // Opens the window (or the memory surface); nullptr, with the reason logged, when there
    // is no display or SDL can't open one.
    static std::unique_ptr<DesktopHost> open(Director& director,
                                             const DesktopOptions& options = {});
    ~DesktopHost() override;

    int run(const RunOptions& options) override;

    // Handles every waiting window event (run() does this each frame).
    void pollEvents();
    // Draws one frame of `dt` seconds and shows it.
    void step(float dt);

    // The last frame drawn, read back; false before the first frame.
    bool readScreenshot(PixelImage& out);
    // Saves it as PNG, or JPEG when the name ends in ".jpg" or ".jpeg".
    bool saveScreenshot(const std::string& path);

    Renderer& renderer();
    // The window's identity for window events (0 without a window).
    std::uint32_t windowId() const;
    bool isOffscreen() const;
    // Whether sound goes to a device (else the silent backend stands in).
    bool hasAudio() const;

    // The scaling rule: fixed height, or fixed width when the frame is taller than the design.
    static ResolutionPolicy policyFor(Size frame, Size design);
    // Whether a window can be opened here (a display is named in the environment).
    static bool displayAvailable();

  private:
    struct Impl;
    DesktopHost(Director& director, std::unique_ptr<Impl> impl);
    void applyFrameSize(int width, int height);
    void goBackground();
    void goForeground();
    void cancelPress();
    void windowEvent(int event, int a, int b);
    // button: +1 pressed, -1 released, 0 moved.
    void mouse(int button, int x, int y);
    // A turn of the wheel with the pointer at that pixel (see engine/ui/WheelScroll.h).
    void wheel(int x, int y, float notchesX, float notchesY);
    void key(bool down, int keycode, int modifiers, bool repeat);
    // A key pressed while `box` takes text.
    void editingKey(EditBox& box, int keycode, int modifiers);

    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
