// The desktop window on a virtual display: what a person sees and what the mouse and
// the keyboard do.
#include <SDL.h>
#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/Placeholder.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using namespace dtest;

constexpr Color4B kBackdrop{30, 40, 60, 255};
constexpr Color4B kButton{40, 170, 90, 255};

void pushMouse(std::uint32_t window, Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
}

void tap(eng::DesktopHost& host, Vec2 windowPixel) {
    pushMouse(host.windowId(), SDL_MOUSEBUTTONDOWN, windowPixel);
    pushMouse(host.windowId(), SDL_MOUSEBUTTONUP, windowPixel);
    host.pollEvents();
}

void pushWindowEvent(std::uint32_t window, SDL_WindowEventID id, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A button as the widgets make one: a coloured box with a caption that claims touches
// inside it and reports a click when the touch ends inside.
std::shared_ptr<BoxNode> button(eng::EventDispatcher& events, int& clicks) {
    auto b = BoxNode::create({300, 110}, kButton);
    b->setAnchorPoint({0.5f, 0.5f});
    auto caption = TextNode::create("开始游戏", 44);
    caption->setPosition({62, 20});
    b->addChild(caption);
    auto listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    auto* node = b.get();
    auto inside = [node](eng::Touch& t) {
        Vec2 p = node->convertToNodeSpace(t.getLocation());
        return Rect({0, 0}, node->getContentSize()).containsPoint(p);
    };
    listener->onTouchBegan = inside;
    listener->onTouchEnded = [inside, &clicks](eng::Touch& t) { clicks += inside(t) ? 1 : 0; };
    events.addTouchListenerWithSceneGraphPriority(listener, node);
    return b;
}

TEST(DesktopWindow, ATestScreenShowsItsTextButtonListPlaceholderAndSprite) {
    Desk d(true);
    ASSERT_TRUE(d.host) << "no window on the virtual display";
    ASSERT_FALSE(d.host->isOffscreen());
    // Phone-shaped: half the design size, fitted by height.
    EXPECT_EQ(d.env.director().getFrameSize(), Size(375, 667));
    EXPECT_EQ(d.env.director().getVisibleSize(), Size(750, 1334));

    d.scene->addChild(BoxNode::create({750, 1334}, kBackdrop), -1);
    auto title = TextNode::create("欢迎来到开心农场", 48);
    title->setPosition({80, 1150});
    d.scene->addChild(title);
    int clicks = 0;
    auto start = button(d.env.director().getEventDispatcher(), clicks);
    start->setPosition({375, 260});
    d.scene->addChild(start);
    // A list of eight rows, four of which fit its clip.
    auto list = ClipNode::create({400, 280});
    list->setPosition({40, 560});
    for (int i = 0; i < 8; ++i) {
        auto row =
            BoxNode::create({380, 60}, {200, static_cast<std::uint8_t>(60 + i * 20), 60, 255});
        row->setPosition({10, 210 - i * 70.f});
        list->addChild(row);
    }
    d.scene->addChild(list);
    auto avatar = ImageNode::create("ui/lobby/avatar_frame.png", {160, 160});
    avatar->setPosition({600, 700});
    d.scene->addChild(avatar);
    auto sprite = ImageNode::create(
        solidImage(d.env.writable(), "w.png", 4, 4, {255, 255, 255, 255}), {140, 140});
    sprite->setPosition({600, 420});
    sprite->setRotation(30);
    sprite->setOpacity(128);
    d.scene->addChild(sprite);

    d.host->step(1.f / 60.f);
    std::string path = d.env.writable() + "screen.png";
    ASSERT_TRUE(d.host->saveScreenshot(path));
    auto shot = eng::loadImageFile(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 375);
    ASSERT_EQ(shot->height, 667);
    // Pixels of a design rectangle that differ from what lies under them.
    auto region = [&](Rect design, Color4B under = kBackdrop) {
        Vec2 a = d.pixel({design.getMinX(), design.getMaxY()});
        Vec2 b = d.pixel({design.getMaxX(), design.getMinY()});
        return inkIn(*shot, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                     static_cast<int>(b.y), under);
    };

    EXPECT_GT(region({80, 1150, 480, 72}), 300) << "the title is not drawn";
    EXPECT_EQ(region({80, 1250, 480, 60}), 0) << "something stands above the title";
    EXPECT_TRUE(near(at(*shot, d.pixel({375 - 130, 260})), kButton));
    EXPECT_GT(region({375 - 88, 260 - 30, 176, 60}, kButton), 200) << "the caption is missing";
    // Rows inside the clip are drawn, the ones below it are cut off.
    EXPECT_TRUE(near(at(*shot, d.pixel({240, 800})), {200, 60, 60, 255}));
    EXPECT_EQ(region({40, 380, 400, 170}), 0) << "rows outside the list's clip are drawn";
    EXPECT_TRUE(near(at(*shot, d.pixel({600 - 70, 750})),
                     eng::placeholderLook("ui/lobby/avatar_frame.png").fill));
    // The faded sprite over the backdrop, turned: its upright corner stays empty.
    Color4B mid = at(*shot, d.pixel({600, 420}));
    EXPECT_NEAR(mid.r, (255 + kBackdrop.r) / 2, 8);
    EXPECT_TRUE(near(at(*shot, d.pixel({600 - 66, 420 - 66})), kBackdrop));
}

TEST(DesktopWindow, ATapReachesTheButtonUnderItAndOtherwiseTheBackdrop) {
    Desk d(true);
    ASSERT_TRUE(d.host);
    auto& events = d.env.director().getEventDispatcher();
    auto backdrop = BoxNode::create({750, 1334}, kBackdrop);
    int backdropTouches = 0;
    auto behind = eng::TouchListener::create();
    behind->onTouchBegan = [&](eng::Touch&) { return ++backdropTouches, true; };
    events.addTouchListenerWithSceneGraphPriority(behind, backdrop.get());
    d.scene->addChild(backdrop);
    int clicks = 0;
    auto ok = button(events, clicks);
    ok->setPosition({500, 300});
    d.scene->addChild(ok);
    d.host->step(1.f / 60.f);

    tap(*d.host, d.pixel(ok->convertToWorldSpace({150, 55})));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backdropTouches, 0);
    // The button is 300 × 110 design points; just past its left edge is the backdrop.
    tap(*d.host, d.pixel({500 - 160, 300}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backdropTouches, 1);

    // A press that leaves the button before the release is no click.
    Vec2 on = d.pixel({500, 300});
    pushMouse(d.host->windowId(), SDL_MOUSEBUTTONDOWN, on);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = d.host->windowId();
    move.motion.x = 20;
    move.motion.y = 20;
    SDL_PushEvent(&move);
    pushMouse(d.host->windowId(), SDL_MOUSEBUTTONUP, {20, 20});
    d.host->pollEvents();
    EXPECT_EQ(clicks, 1);
}

struct LifeCycle : eng::Application {
    int background = 0, foreground = 0, resized = 0;
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    void applicationScreenSizeChanged() override { ++resized; }
};

TEST(DesktopWindow, WindowEventsReachTheGameAsBackKeyBackgroundResizeAndQuit) {
    Desk d(true);
    ASSERT_TRUE(d.host);
    LifeCycle app;
    d.host->setApplication(&app);
    eng::Director& director = d.env.director();
    std::uint32_t id = d.host->windowId();

    std::vector<std::string> keys;
    auto listener = eng::KeyboardListener::create();
    listener->onKeyPressed = [&](eng::KeyCode k) {
        keys.push_back(k == eng::KeyCode::Back ? "down" : "?");
    };
    listener->onKeyReleased = [&](eng::KeyCode k) {
        keys.push_back(k == eng::KeyCode::Back ? "back" : "?");
    };
    director.getEventDispatcher().addKeyboardListener(listener, d.scene.get());
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_a);
    d.host->pollEvents();
    EXPECT_EQ(keys, (std::vector<std::string>{"down", "back"}));

    pushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
    d.host->pollEvents();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(director.getRenderer(), nullptr);  // nothing is drawn while down
    pushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
    d.host->pollEvents();
    EXPECT_EQ(app.foreground, 1);
    EXPECT_EQ(director.getRenderer(), &d.host->renderer());

    // Wider than the phone: fixed height. Taller: fixed width.
    pushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 667);
    d.host->pollEvents();
    EXPECT_EQ(app.resized, 1);
    EXPECT_EQ(director.getFrameSize(), Size(800, 667));
    EXPECT_EQ(director.getResolutionPolicy(), eng::ResolutionPolicy::FixedHeight);
    EXPECT_NEAR(director.getVisibleSize().height, 1334, 1e-3);
    pushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 375, 900);
    d.host->pollEvents();
    EXPECT_EQ(director.getResolutionPolicy(), eng::ResolutionPolicy::FixedWidth);
    EXPECT_NEAR(director.getVisibleSize().width, 750, 1e-3);
    EXPECT_TRUE(director.frameToDesign({0, 900}).fuzzyEquals({0, 0}, 1e-2f));

    // Closing the window runs the exit hooks once and ends the loop.
    int hooks = 0;
    d.host->addExitHook([&] { ++hooks; });
    pushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
    eng::RunOptions run;
    run.frames = 600;
    run.realtime = false;
    EXPECT_EQ(d.host->run(run), 0);
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(d.host->isQuitting());
    EXPECT_LT(director.getTotalFrames(), 10u);
}

TEST(DesktopWindow, TheScalingRuleFollowsTheFramesShape) {
    using P = eng::ResolutionPolicy;
    const Size design{750, 1334};
    struct Case {
        Size frame;
        P policy;
    };
    const Case cases[] = {
        {{375, 667}, P::FixedHeight},   {{750, 1334}, P::FixedHeight},
        {{1080, 1920}, P::FixedHeight}, {{1080, 2340}, P::FixedWidth},
        {{800, 600}, P::FixedHeight},   {{300, 1000}, P::FixedWidth},
        {{0, 0}, P::FixedHeight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::DesktopHost::policyFor(c.frame, design), c.policy)
            << c.frame.width << "x" << c.frame.height;
    }
}

}  // namespace
