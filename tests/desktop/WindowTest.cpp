// The desktop window on a virtual display: what a person sees and what the mouse and
// the keyboard do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "DesktopSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/Placeholder.h"
#include "engine/desktop/RendererChoice.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WheelScroll.h"
#include "engine/ui/Widget.h"

namespace {

using namespace dtest;

// Screenshot pixels are compared with these two colours, so they have to agree with what the test
// layout shows.
constexpr Color4B kBackdrop{30, 40, 60, 255};
constexpr Color4B kButton{40, 170, 90, 255};

// Only queues the event; nothing reacts until the host polls. The position is in window pixels, so
// callers convert design points first. Any type other than a button press is sent with the
// released state.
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

// Press and release are handled in one poll with no frame between them, so the listeners have run
// by the time this returns.
void tap(eng::DesktopHost& host, Vec2 windowPixel) {
    pushMouse(host.windowId(), SDL_MOUSEBUTTONDOWN, windowPixel);
    pushMouse(host.windowId(), SDL_MOUSEBUTTONUP, windowPixel);
    host.pollEvents();
}

// For a size change the two numbers are the new width and height. The real window keeps its size;
// the host is only told of the change.
void pushWindowEvent(std::uint32_t window, SDL_WindowEventID id, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = static_cast<Uint8>(id);
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
}

// Only the key symbol is filled in; the scancode and the window id stay zero.
void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The test screen: a layout of the real widgets with two images of its own.
struct TestScreen {
    // The images and the search path are set up before the layout is loaded, so that the names in
    // it can be found.
    explicit TestScreen(Desk& d) {
        std::string dir = d.env.writable() + "ui/";
        eng::FileUtils::getInstance().createDirectory(dir);
        solidImage(dir, "btn_green.png", 60, 22, kButton);
        solidImage(dir, "white.png", 140, 140, {255, 255, 255, 255});
        eng::FileUtils::getInstance().addSearchPath(d.env.writable(), true);
        // The lambda and the listeners set in bind keep a pointer to this object, so it must not
        // be moved, and must outlive the events sent to its widgets.
        root = eng::LayoutLoader::createNode(
            fwtest::TestEnv::sourceDir() + "/tests/desktop/layouts/test_screen.csb",
            [this](eng::Node& n) { bind(n); });
        d.scene->addChild(root);
    }
    // Widgets are matched by the callback name the layout gives them. The two counters differ in
    // timing: clicks rises on a completed click, backdrop as soon as a touch begins on it.
    void bind(eng::Node& n) {
        auto* w = dynamic_cast<eng::Widget*>(&n);
        if (!w) return;
        if (w->getCallbackName() == "onStart")
            w->addClickEventListener([this](eng::Node*) { ++clicks; });
        if (w->getCallbackName() == "onBackdrop") {
            w->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType t) {
                backdrop += t == eng::Widget::TouchEventType::BEGAN ? 1 : 0;
            });
        }
    }
    eng::Node* find(const char* name) const { return root->findDescendant(name); }

    eng::NodePtr root;
    int clicks = 0;
    int backdrop = 0;
};

TEST(DesktopWindow, ATestScreenShowsItsTextButtonListPlaceholderAndSprite) {
    // The flag asks for a real window; the check below makes sure the host did not fall back to
    // drawing offscreen.
    Desk d(true);
    ASSERT_TRUE(d.host) << "no window on the virtual display";
    ASSERT_FALSE(d.host->isOffscreen());
    // Phone-shaped: half the design size, fitted by height.
    EXPECT_EQ(d.env.director().getFrameSize(), Size(375, 667));
    EXPECT_EQ(d.env.director().getVisibleSize(), Size(750, 1334));
    TestScreen screen(d);

    d.host->step(1.f / 60.f);
    std::string path = d.env.writable() + "screen.png";
    // The picture goes through a file and is read back, so saving and loading are tested along
    // with drawing.
    ASSERT_TRUE(d.host->saveScreenshot(path));
    auto shot = eng::loadImageFile(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 375);
    ASSERT_EQ(shot->height, 667);
    // Pixels of a design rectangle that differ from what lies under them.
    auto region = [&](Rect design, Color4B under = kBackdrop) {
        // Design y grows upward and image rows grow downward, so the top left corner comes from
        // the smallest x and the largest y. The title's rectangle, y 1150 to 1222, becomes rows 92
        // up to 56 at half scale.
        Vec2 a = d.pixel({design.getMinX(), design.getMaxY()});
        Vec2 b = d.pixel({design.getMaxX(), design.getMinY()});
        return inkIn(*shot, static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                     static_cast<int>(b.y), under);
    };

    // A lower bound on the differing pixels proves that text is there without tying the test to
    // the exact shapes of the letters.
    EXPECT_GT(region({80, 1150, 590, 72}), 300) << "the title is not drawn";
    EXPECT_EQ(region({80, 1250, 590, 60}), 0) << "something stands above the title";
    // This point lies 20 design points inside the button's left edge and outside the caption's
    // rectangle, so it shows the plain button colour.
    EXPECT_TRUE(near(at(*shot, d.pixel({375 - 130, 260})), kButton));
    // Counted against the button's colour: against the backdrop, the button's own face would pass
    // for text.
    EXPECT_GT(region({375 - 88, 260 - 30, 176, 60}, kButton), 200) << "the caption is missing";
    // The list shows its first rows from the top; the rows below its frame are cut off.
    EXPECT_TRUE(near(at(*shot, d.pixel({240, 810})), {200, 60, 60, 255}));
    EXPECT_TRUE(near(at(*shot, d.pixel({240, 600})), {200, 120, 60, 255}));
    EXPECT_EQ(region({40, 380, 400, 170}), 0) << "rows outside the list's clip are drawn";
    // The expected fill is asked of the same function for the same path, so the test does not fix
    // the placeholder's colour itself.
    EXPECT_TRUE(near(at(*shot, d.pixel({600 - 70, 750})),
                     eng::placeholderLook("ui/lobby/avatar_frame.png").fill));
    // The faded sprite over the backdrop, turned: its upright corner stays empty.
    Color4B mid = at(*shot, d.pixel({600, 420}));
    // White at half opacity over red 30 gives (255 + 30) / 2, about 142.
    EXPECT_NEAR(mid.r, (255 + kBackdrop.r) / 2, 8);
    // An upright square of 140 points would reach 70 from its centre and cover this point, 66 out
    // on both axes; turned, it leaves the point to the backdrop.
    EXPECT_TRUE(near(at(*shot, d.pixel({600 - 66, 420 - 66})), kBackdrop));
}

TEST(DesktopWindow, ATapReachesTheButtonUnderItAndOtherwiseTheBackdrop) {
    Desk d(true);
    ASSERT_TRUE(d.host);
    TestScreen screen(d);
    d.host->step(1.f / 60.f);
    eng::Node* button = screen.find("btnStart");
    ASSERT_TRUE(button);

    // The middle of the button is converted from its own coordinates, so this tap follows the
    // button wherever the layout puts it.
    tap(*d.host, d.pixel(button->convertToWorldSpace({150, 55})));
    EXPECT_EQ(screen.clicks, 1);
    EXPECT_EQ(screen.backdrop, 0);
    // The button is 300 × 110 design points; just past its left edge is the backdrop.
    tap(*d.host, d.pixel({375 - 160, 260}));
    // The tap at x 215 falls 10 points outside the left edge, 375 - 150 = 225, so only the
    // backdrop's count may rise.
    EXPECT_EQ(screen.clicks, 1);
    EXPECT_EQ(screen.backdrop, 1);

    // A press that leaves the button before the release is no click.
    Vec2 on = d.pixel({375, 260});
    pushMouse(d.host->windowId(), SDL_MOUSEBUTTONDOWN, on);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = d.host->windowId();
    move.motion.x = 20;
    move.motion.y = 20;
    SDL_PushEvent(&move);
    pushMouse(d.host->windowId(), SDL_MOUSEBUTTONUP, {20, 20});
    // Press, move and release were queued together and are handled in that order by this one poll.
    // The release lands at (20, 20) in the window's corner, away from the button, so the count
    // stays at 1.
    d.host->pollEvents();
    EXPECT_EQ(screen.clicks, 1);
}

TEST(DesktopWindow, AWheelTurnOverAListScrollsItAsADragWould) {
    Desk d(true);
    ASSERT_TRUE(d.host);
    auto list = eng::ScrollView::create();
    list->setDirection(eng::ScrollView::Direction::VERTICAL);
    // The content is 1200 high in a 400 high frame, which leaves 800 points of travel.
    list->setContentSize({400, 400});
    list->setInnerContainerSize({400, 1200});
    list->setPosition(175, 400);
    d.scene->addChild(list);
    // The later checks are all offsets from this starting place, so they do not depend on where
    // the list puts its content at first.
    const Vec2 start = list->getInnerContainerPosition();

    // The pointer's place travels in the event itself, so the real cursor does not matter. The
    // whole and the precise notch counts are both set and agree.
    auto wheel = [&](Vec2 design, int notches) {
        const Vec2 at = d.pixel(design);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = d.host->windowId();
        e.wheel.y = notches;
        e.wheel.preciseY = static_cast<float>(notches);
        e.wheel.mouseX = static_cast<Sint32>(at.x);
        e.wheel.mouseY = static_cast<Sint32>(at.y);
        SDL_PushEvent(&e);
        d.host->pollEvents();
    };
    wheel({375, 600}, -2);  // toward the player: what lies below comes up
    // The sign turns over: two notches down move the content up by two steps, since design y grows
    // upward.
    EXPECT_EQ(list->getInnerContainerPosition() - start, (Vec2{0, 2 * eng::wheel::kStep}));
    wheel({60, 60}, -1);  // beside the list
    EXPECT_EQ(list->getInnerContainerPosition() - start, (Vec2{0, 2 * eng::wheel::kStep}));

    // A turn while the button holds a drag leaves the drag alone.
    pushMouse(d.host->windowId(), SDL_MOUSEBUTTONDOWN, d.pixel({375, 600}));
    // The press is delivered first, so the list is already held when the wheel event arrives.
    d.host->pollEvents();
    wheel({375, 600}, 1);
    // Had the turn counted, the offset would have dropped to one step.
    EXPECT_EQ(list->getInnerContainerPosition() - start, (Vec2{0, 2 * eng::wheel::kStep}));
    // Letting go ends the touch, so the test does not finish with a drag still open.
    pushMouse(d.host->windowId(), SDL_MOUSEBUTTONUP, d.pixel({375, 600}));
    d.host->pollEvents();
}

// Text is cut to fit the event's fixed buffer and always ends in a zero byte. A cut could split a
// character of several bytes, so keep the strings short.
void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
}

TEST(DesktopWindow, TheKeyboardTypesIntoTheEditBoxWhoseKeyboardIsOpen) {
    Desk d(true);
    ASSERT_TRUE(d.host);
    auto box = eng::EditBox::create({300, 60});
    box->setPosition({375, 450});
    d.scene->addChild(box);
    std::vector<std::string> heard;
    box->setHandler([&](const std::string& event, eng::EditBox&) { heard.push_back(event); });
    // Press and release each add one, so a full stroke of the back key counts 2.
    int backKeys = 0;
    auto keys = eng::KeyboardListener::create();
    keys->onKeyPressed = [&](eng::KeyCode k) { backKeys += k == eng::KeyCode::Back; };
    keys->onKeyReleased = [&](eng::KeyCode k) { backKeys += k == eng::KeyCode::Back; };
    d.env.director().getEventDispatcher().addKeyboardListener(keys, d.scene.get());
    d.host->step(1.f / 60.f);

    // This stays queued until the tap polls, and is then handled before the press that opens the
    // box. It must not show up in the text checked below.
    pushText("ignored");  // no box takes text yet
    tap(*d.host, d.pixel({375, 450}));
    ASSERT_TRUE(box->isEditing());
    // The system's text input has to follow the box: on while it is edited, off once it closes.
    EXPECT_TRUE(SDL_IsTextInputActive());
    pushText("你好ab");
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    pushKey(SDL_KEYUP, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pushKey(SDL_KEYUP, SDLK_RETURN);
    d.host->pollEvents();
    // Backspace took off one character, the b, and Return closed the box without adding a line
    // break.
    EXPECT_EQ(box->getText(), "你好a");
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Text that arrives in one event is one change, however many characters it holds; the second
    // change is the backspace. Return then gives two events, with the end of editing first.
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "changed", "changed", "ended", "return"}));

    // Escape closes the keyboard without reaching the game as the back key; afterwards
    // it is the back key again.
    box->openKeyboard();
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    d.host->pollEvents();
    EXPECT_FALSE(box->isEditing());
    // The release has to be swallowed as well as the press, even though the box may already be
    // closed when it comes.
    EXPECT_EQ(backKeys, 0);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    d.host->pollEvents();
    EXPECT_EQ(backKeys, 2);
}

// Counts the calls the host makes, so a test can tell one call from none or from two.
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
    // Keys other than Back are noted as a question mark, so a stray one would spoil the expected
    // list.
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
    // The released letter key leaves no trace: without an open edit box it does not reach the
    // listener.
    EXPECT_EQ(keys, (std::vector<std::string>{"down", "back"}));

    pushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
    d.host->pollEvents();
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(director.getRenderer(), nullptr);  // nothing is drawn while down
    pushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
    d.host->pollEvents();
    EXPECT_EQ(app.foreground, 1);
    // The same renderer is handed back after restoring, not a new one.
    EXPECT_EQ(director.getRenderer(), &d.host->renderer());

    // Wider than the phone: fixed height. Taller: fixed width.
    pushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 667);
    d.host->pollEvents();
    // The new frame is 800 / 667, about 1.2, against the design's 0.56, so the height stays 1334
    // and extra width comes into view. 375 × 900 is about 0.42, so there the width stays 750.
    EXPECT_EQ(app.resized, 1);
    EXPECT_EQ(director.getFrameSize(), Size(800, 667));
    EXPECT_EQ(director.getResolutionPolicy(), eng::ResolutionPolicy::FixedHeight);
    EXPECT_NEAR(director.getVisibleSize().height, 1334, 1e-3);
    pushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 375, 900);
    d.host->pollEvents();
    EXPECT_EQ(director.getResolutionPolicy(), eng::ResolutionPolicy::FixedWidth);
    EXPECT_NEAR(director.getVisibleSize().width, 750, 1e-3);
    // The frame's bottom left corner is the design's origin, so touches must be converted with the
    // new height of 900.
    EXPECT_TRUE(director.frameToDesign({0, 900}).fuzzyEquals({0, 0}, 1e-2f));

    // Closing the window runs the exit hooks once and ends the loop.
    int hooks = 0;
    d.host->addExitHook([&] { ++hooks; });
    pushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
    eng::RunOptions run;
    // This is only a ceiling that keeps the test from hanging if the close event were missed; the
    // small frame count checked below shows that the loop ended because of the event.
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
    // The design's shape is 750 / 1334, about 0.5622. A frame of equal or greater ratio keeps the
    // height: 1080 × 1920 is 0.5625, just on that side, while 1080 × 2340 is 0.46 and keeps the
    // width. An empty frame has no ratio and must still get an answer.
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

// Whether any of OpenGL's libraries is mapped into this process.
bool openGlMapped() {
    // Linux lists each mapped file here by its path, so part of a name is enough and version
    // endings do not matter. Where the list cannot be opened the loop never runs and the answer is
    // false.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        for (const char* lib : {"libGL", "libLLVM", "libgallium", "_dri.so", "libEGL"}) {
            if (line.find(lib) != std::string::npos) return true;
        }
    }
    return false;
}

TEST(DesktopWindow, WhereOpenGLWouldDrawOnTheCpuTheWindowDrawsWithSdlsSoftwareRenderer) {
    // The virtual display's OpenGL always draws on the CPU: without a renderer asked for,
    // the window still draws, with SDL's software renderer, and OpenGL never loads.
    fwtest::TestEnv env;
    // The options set only a size, which leaves the choice of renderer to the host.
    eng::DesktopOptions o;
    o.width = 200;
    o.height = 300;
    auto host = eng::DesktopHost::open(env.director(), o);
    ASSERT_TRUE(host);
    // SDL itself is asked which renderer the window got, so the check does not rest on what the
    // host reports.
    SDL_Renderer* sdl = SDL_GetRenderer(SDL_GetWindowFromID(host->windowId()));
    ASSERT_NE(sdl, nullptr);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(sdl, &info), 0);
    EXPECT_STREQ(info.name, "software");
    env.director().runWithScene(eng::Scene::create());
    host->step(1.f / 60.f);
    eng::PixelImage img;
    EXPECT_TRUE(host->readScreenshot(img));
    EXPECT_EQ(img.width, 200);
    // This looks at the whole process, so a library that an earlier test loaded and left mapped
    // would fail it too.
    EXPECT_FALSE(openGlMapped());
}

}  // namespace
