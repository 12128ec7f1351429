/*
 * Each press, move and release becomes one SDL mouse event, or, on a stage without a window, one
 * call on the touch dispatcher for touch 0. One frame then runs before the method returns, so the
 * steps of a tap or drag are handed over in separate frames. Design points turn into window pixels
 * on the SDL path alone; the dispatcher takes them as they are.
 */
#include "gallery/Mouse.h"

#include <SDL.h>

#include <string>

#include "engine/base/Log.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"

namespace gallery {

namespace {

void push(SDL_Event& e) {
    if (SDL_PushEvent(&e) != 1) eng::logWarn(std::string("no mouse event: ") + SDL_GetError());
}

}  // namespace

eng::Vec2 Mouse::middleOf(const eng::Node& node) {
    const eng::Rect box = worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

void Mouse::button(bool down, eng::Vec2 designPoint) {
    if (!stage_.windowed()) {
        auto& events = stage_.director().getEventDispatcher();
        down ? events.touchBegan(0, designPoint) : events.touchEnded(0, designPoint);
        stage_.runFrames(1);
        return;
    }
    const eng::Vec2 pixel = stage_.director().designToFrame(designPoint);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = stage_.host().windowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(pixel.x);
    e.button.y = static_cast<Sint32>(pixel.y);
    push(e);
    stage_.runFrames(1);
}

void Mouse::press(eng::Vec2 designPoint) {
    button(true, designPoint);
}

void Mouse::release(eng::Vec2 designPoint) {
    button(false, designPoint);
}

void Mouse::moveTo(eng::Vec2 designPoint) {
    if (!stage_.windowed()) {
        stage_.director().getEventDispatcher().touchMoved(0, designPoint);
        stage_.runFrames(1);
        return;
    }
    const eng::Vec2 pixel = stage_.director().designToFrame(designPoint);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = stage_.host().windowId();
    // The left button is given as held whether or not press() came before, so a move belongs
    // between press() and release(), as drag() does it.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<Sint32>(pixel.x);
    e.motion.y = static_cast<Sint32>(pixel.y);
    push(e);
    stage_.runFrames(1);
}

void Mouse::tap(const eng::Node& node) {
    const eng::Vec2 at = middleOf(node);
    press(at);
    release(at);
}

void Mouse::drag(eng::Vec2 from, eng::Vec2 to, int steps) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
        // With 8 steps the moves lie at 1/8, 2/8 and so on to 8/8 of the way, so the last is at
        // `to` before the release.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    release(to);
}

}  // namespace gallery
