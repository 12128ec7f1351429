#include "engine/desktop/DesktopHost.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/desktop/FontCache.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/RendererChoice.h"
#include "engine/desktop/SdlAudioBackend.h"
#include "engine/desktop/SdlRenderer.h"
#include "engine/desktop/TtfFontMetrics.h"
#include "engine/platform/NativeBridge.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/WheelScroll.h"

namespace eng {

namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A key the game hears, or nullopt.
std::optional<KeyCode> keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        default:
            return std::nullopt;
    }
}

// The name of the OpenGL implementation behind an OpenGL renderer when it draws on the CPU;
// empty for a GPU and for renderers of other kinds.
std::string softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    if (std::string_view(info.name).find("opengl") == std::string_view::npos) return {};
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return {};
    std::string text(reinterpret_cast<const char*>(name));
    return RendererChoice::namesCpuRenderer(text) ? text : std::string();
}

}  // namespace

struct DesktopHost::Impl {
    DesktopOptions options;
    Uint32 subsystems = 0;
    bool ttf = false;
    bool img = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<FontCache> fonts;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<TtfFontMetrics> metrics;
    FontMetrics* previousMetrics = nullptr;
    bool metricsInstalled = false;
    AudioBackend* sound = nullptr;  // installed, owned by the audio services
    bool mouseDown = false;
    std::set<int> keysTaken;  // pressed while a box took text: their releases are dropped

    ~Impl() {
        EditBox::setKeyboardHook(nullptr);
        if (sound && &audio::backend() == sound) audio::install(nullptr);
        if (metricsInstalled) FontMetrics::set(previousMetrics);
        metrics.reset();
        renderer.reset();
        fonts.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (img) IMG_Quit();
        if (ttf) TTF_Quit();
        // The video back end stays up for the rest of the process: stopping it unloads the
        // window system's libraries, whose own kept memory then can't be told from ours.
        if (subsystems) SDL_QuitSubSystem(subsystems & ~SDL_INIT_VIDEO);
    }

    bool createWindow() {
        window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, SDL_WINDOW_RESIZABLE);
        if (window) SDL_SetWindowMinimumSize(window, 150, 150);
        return window != nullptr;
    }

    // The GPU's renderer where there is a GPU. Where OpenGL itself draws on the CPU (a
    // virtual display, no graphics driver) its pool of drawing threads costs several times
    // what SDL's software renderer does, so that one draws instead, into the window's own
    // framebuffer (not into a texture of yet another OpenGL renderer). That is known before
    // the window opens (RendererChoice) where it can be; should OpenGL still turn out to
    // draw on the CPU, the software renderer takes over. A renderer named in
    // SDL_RENDER_DRIVER is used as it is.
    bool openWindow() {
        if (!createWindow()) return false;
        const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
        if (!options.softwareRenderer) {
            // Should OpenGL turn out to draw on the CPU, it starts no pool of threads for
            // the moment it is tried (unless the user asked for one).
            if (!named) ::setenv("LP_NUM_THREADS", "0", 0);
            sdl = SDL_CreateRenderer(window, -1,
                                     SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            if (const std::string gl = sdl && !named ? softwareGl(sdl) : ""; !gl.empty()) {
                logInfo("desktop: OpenGL draws on the CPU here (" + gl +
                        "): SDL's software renderer draws instead");
                SDL_DestroyRenderer(sdl);
                sdl = nullptr;
                SDL_DestroyWindow(window);
                if (!createWindow()) return false;
            }
        }
        if (!sdl) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        return sdl != nullptr;
    }

    bool openSurface() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        return sdl != nullptr;
    }
};

bool DesktopHost::displayAvailable() {
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
}

ResolutionPolicy DesktopHost::policyFor(Size frame, Size design) {
    if (frame.width <= 0 || design.width <= 0) return ResolutionPolicy::FixedHeight;
    return frame.height / frame.width > design.height / design.width
               ? ResolutionPolicy::FixedWidth
               : ResolutionPolicy::FixedHeight;
}

std::unique_ptr<DesktopHost> DesktopHost::open(Director& director, const DesktopOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->options.width = std::clamp(options.width, 1, 16384);
    impl->options.height = std::clamp(options.height, 1, 16384);
    if (!options.offscreen && !displayAvailable()) {
        logInfo("desktop: no display");
        return nullptr;
    }
    if (!options.offscreen && !options.softwareRenderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) &&
        RendererChoice::openGlDrawsOnCpu()) {
        logInfo("desktop: OpenGL draws on the CPU here: SDL's software renderer draws");
        impl->options.softwareRenderer = true;
    }
    Uint32 wanted = options.offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(wanted) != 0) {
        logInfo(std::string("desktop: cannot start SDL: ") + SDL_GetError());
        return nullptr;
    }
    impl->subsystems = wanted;
    impl->ttf = TTF_Init() == 0;
    impl->img = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG) != 0;
    if (!impl->ttf) logWarn(std::string("desktop: no text: ") + TTF_GetError());
    bool opened = options.offscreen ? impl->openSurface() : impl->openWindow();
    if (!opened) {
        logInfo(std::string("desktop: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    impl->fonts = std::make_unique<FontCache>(options.defaultFont);
    if (impl->ttf && !impl->fonts->hasDefaultFont()) {
        logWarn("desktop: the default font " + options.defaultFont + " can't be opened");
    }
    impl->renderer = std::make_unique<SdlRenderer>(impl->sdl, *impl->fonts);
    impl->renderer->setDirector(&director);
    impl->renderer->textures().setBudget(options.textureBudget);
    if (impl->ttf) {
        impl->metrics = std::make_unique<TtfFontMetrics>(*impl->fonts);
        impl->previousMetrics = FontMetrics::set(impl->metrics.get());
        impl->metricsInstalled = true;
    }
    if (options.audio && !options.offscreen) {
        if (auto sound = SdlAudioBackend::open()) {
            impl->sound = sound.get();
            audio::install(std::move(sound));
        }
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->sdl, &info);
    logInfo(std::string("desktop: drawing with ") + (info.name ? info.name : "?") + " at " +
            std::to_string(impl->options.width) + "x" + std::to_string(impl->options.height));

    // The text-entry stand-in: typed text goes to the box being edited (see key()).
    SDL_StopTextInput();
    EditBox::setKeyboardHook([](EditBox&, bool open) {
        if (open) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
    if (!options.offscreen) {
        DesktopBridge::setClipboardSink(
            [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    }
    std::unique_ptr<DesktopHost> host(new DesktopHost(director, std::move(impl)));
    director.setRenderer(host->impl_->renderer.get());
    host->applyFrameSize(host->impl_->options.width, host->impl_->options.height);
    return host;
}

DesktopHost::DesktopHost(Director& director, std::unique_ptr<Impl> impl)
    : Host(director), impl_(std::move(impl)) {}

DesktopHost::~DesktopHost() {
    if (impl_->window) DesktopBridge::setClipboardSink({});
    if (director_.getRenderer() == impl_->renderer.get()) director_.setRenderer(nullptr);
}

Renderer& DesktopHost::renderer() {
    return *impl_->renderer;
}

std::uint32_t DesktopHost::windowId() const {
    return impl_->window ? SDL_GetWindowID(impl_->window) : 0;
}

bool DesktopHost::isOffscreen() const {
    return impl_->window == nullptr;
}

bool DesktopHost::hasAudio() const {
    return impl_->sound && &audio::backend() == impl_->sound;
}

void DesktopHost::applyFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    Size frame{static_cast<float>(width), static_cast<float>(height)};
    Size design = director_.getDesignResolutionSize();
    director_.setDesignResolutionSize(design.width, design.height, policyFor(frame, design));
    screenSizeChanged(frame);
}

void DesktopHost::goBackground() {
    if (inBackground_) return;
    cancelPress();
    enterBackground();
    // Nothing is drawn while the window is down; timers and the network go on.
    director_.setRenderer(nullptr);
}

void DesktopHost::goForeground() {
    if (!inBackground_) return;
    director_.setRenderer(impl_->renderer.get());
    enterForeground();
}

void DesktopHost::cancelPress() {
    if (!impl_->mouseDown) return;
    impl_->mouseDown = false;
    director_.getEventDispatcher().cancelAllTouches();
}

void DesktopHost::pollEvents() {
    SDL_Event e;
    while (!isQuitting() && SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit();
                break;
            case SDL_WINDOWEVENT:
                windowEvent(e.window.event, e.window.data1, e.window.data2);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouse(e.type == SDL_MOUSEBUTTONDOWN ? +1 : -1, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                mouse(0, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEWHEEL:
                wheel(e.wheel.mouseX, e.wheel.mouseY, e.wheel.preciseX, e.wheel.preciseY);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(e.type == SDL_KEYDOWN, e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0);
                break;
            case SDL_TEXTINPUT:
                if (EditBox* box = EditBox::getEditing()) box->insertText(e.text.text);
                break;
            default:
                break;
        }
    }
}

void DesktopHost::windowEvent(int event, int a, int b) {
    switch (event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            applyFrameSize(a, b);
            break;
        // Shown and hidden come and go as the window opens: only minimising sends the
        // game away.
        case SDL_WINDOWEVENT_MINIMIZED:
            goBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            goForeground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelPress();
            break;
        // Uncovered: the window shows the last frame again (a still frame is not drawn anew).
        case SDL_WINDOWEVENT_EXPOSED:
            impl_->renderer->invalidateOutput();
            break;
        default:
            break;
    }
}

void DesktopHost::mouse(int button, int x, int y) {
    EventDispatcher& events = director_.getEventDispatcher();
    Vec2 at = director_.frameToDesign({static_cast<float>(x), static_cast<float>(y)});
    if (button > 0 && !impl_->mouseDown && !inBackground_) {
        impl_->mouseDown = true;
        events.touchBegan(0, at);
    } else if (button == 0 && impl_->mouseDown) {
        events.touchMoved(0, at);
    } else if (button < 0 && impl_->mouseDown) {
        impl_->mouseDown = false;
        events.touchEnded(0, at);
    }
}

void DesktopHost::wheel(int x, int y, float notchesX, float notchesY) {
    // A turn while the button holds a drag would be a second finger: the drag goes on alone.
    if (impl_->mouseDown || inBackground_) return;
    const Vec2 at = director_.frameToDesign({static_cast<float>(x), static_cast<float>(y)});
    wheel::turn(director_, at, {notchesX, notchesY});
}

void DesktopHost::key(bool down, int keycode, int modifiers, bool repeat) {
    // While a box takes text, its editing keys are the keyboard's: the game hears neither
    // the press nor the release.
    if (EditBox* box = EditBox::getEditing(); box && down) {
        editingKey(*box, keycode, modifiers);
        impl_->keysTaken.insert(keycode);
        return;
    }
    if (!down && impl_->keysTaken.erase(keycode)) return;
    auto code = keyFor(keycode);
    if (!code) return;
    EventDispatcher& events = director_.getEventDispatcher();
    if (!down) {
        events.keyReleased(*code);
    } else if (!repeat) {
        events.keyPressed(*code);
    }
}

void DesktopHost::editingKey(EditBox& box, int keycode, int modifiers) {
    switch (keycode) {
        case SDLK_BACKSPACE:
            box.deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            box.closeKeyboard(true);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            box.closeKeyboard(false);
            break;
        case SDLK_v:
            if ((modifiers & KMOD_CTRL) && SDL_HasClipboardText()) {
                char* text = SDL_GetClipboardText();
                if (text) box.insertText(text);
                SDL_free(text);
            }
            break;
        default:
            break;
    }
}

void DesktopHost::step(float dt) {
    frame(dt);
    if (impl_->renderer->takeFrameDrawn() && impl_->window) SDL_RenderPresent(impl_->sdl);
}

int DesktopHost::run(const RunOptions& options) {
    using clock = std::chrono::steady_clock;
    const auto pace = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(std::max(1e-3, static_cast<double>(options.frameSeconds))));
    auto last = clock::now();
    auto next = last + pace;
    for (std::uint64_t n = 0; !isQuitting() && (options.frames == 0 || n < options.frames); ++n) {
        pollEvents();
        if (isQuitting()) break;
        float dt = options.frameSeconds;
        if (options.realtime && n > 0) {
            const auto now = clock::now();
            // A long stall (a debugger, a dragged window) counts as one slow frame.
            dt = static_cast<float>(
                std::min(0.1, std::chrono::duration<double>(now - last).count()));
            last = now;
        }
        step(dt);
        if (!options.realtime) continue;
        // The next frame is due at the 60 Hz deadline (no present waits for the screen's
        // refresh); until then the network is served as it becomes ready.
        idleUntil(next);
        next += pace;
        // Fallen behind: start the pace again from now rather than rushing to catch up.
        if (clock::now() - next > pace) next = clock::now() + pace;
    }
    return 0;
}

bool DesktopHost::readScreenshot(PixelImage& out) {
    return impl_->renderer->readFrame(out);
}

bool DesktopHost::saveScreenshot(const std::string& path) {
    PixelImage image;
    if (!readScreenshot(image)) {
        logWarn("desktop: no frame to save as " + path);
        return false;
    }
    if (!saveImageFile(image, path, imageFormatForPath(path))) {
        logWarn("desktop: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace eng
