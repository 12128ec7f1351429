// The cost of drawing one frame of 2,000 nodes (sprites, labels, placeholders, clipped
// lists and stencil clips), side by side: headless (the tree walk and the queue only), in
// a window with SDL's software renderer, and drawn in memory by the same renderer. The
// window needs a display: run under tests/desktop/with-xvfb.sh for the virtual one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"
#ifdef FW_HAVE_DESKTOP
#include "engine/desktop/DesktopHost.h"
#include "engine/desktop/ImageFile.h"
#endif

namespace {

constexpr int kNodes = 2000;

// Eight images of 64 × 64 pixels in a folder of their own, written once.
const std::string& imageDir() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fw-bench-XXXXXX").string();
        std::string d = std::string(::mkdtemp(tmpl.data()) ? tmpl : "/tmp") + "/";
#ifdef FW_HAVE_DESKTOP
        for (int i = 0; i < 8; ++i) {
            eng::PixelImage img;
            img.width = img.height = 64;
            for (int p = 0; p < 64 * 64; ++p) {
                auto v = static_cast<std::uint8_t>(p * (i + 1));
                img.rgba.insert(img.rgba.end(), {v, static_cast<std::uint8_t>(255 - v), 120, 255});
            }
            eng::saveImageFile(img, d + "img" + std::to_string(i) + ".png", eng::ImageFormat::Png);
        }
#endif
        return d;
    }();
    return dir;
}

eng::NodePtr sprite(int i) {
    // One in ten has no file and shows as a placeholder of its size.
    std::string file = i % 10 == 9 ? "ui/missing_" + std::to_string(i % 7) + ".png"
                                   : imageDir() + "img" + std::to_string(i % 8) + ".png";
    auto s = eng::Sprite::create(file);
    s->setContentSize({64, 64});
    s->setPosition(static_cast<float>(40 + (i * 37) % 680),
                   static_cast<float>(40 + (i * 53) % 1260));
    if (i % 5 == 0) s->setRotation(static_cast<float>(i % 90));
    if (i % 3 == 0) s->setOpacity(180);
    return s;
}

eng::NodePtr label(int i) {
    auto l = eng::Label::createWithSystemFont("金币 " + std::to_string(i % 97 * 13), "", 22);
    l->setPosition(static_cast<float>(20 + (i * 41) % 600),
                   static_cast<float>(20 + (i * 29) % 1280));
    if (i % 4 == 0) l->enableOutline({60, 30, 0, 255}, 2);
    return l;
}

// A list: rows of an image and a label in a panel that clips them.
eng::NodePtr list(int first, int rows, int& made) {
    auto panel = eng::Layout::create();
    panel->setClippingEnabled(true);
    panel->setContentSize({600, 300});
    panel->setPosition({75, static_cast<float>(100 + first % 900)});
    for (int r = 0; r < rows; ++r) {
        auto icon = sprite(first + r);
        icon->setPosition(50, static_cast<float>(280 - r * 40));
        auto text = label(first + r);
        text->setPosition(160, static_cast<float>(270 - r * 40));
        panel->addChild(icon);
        panel->addChild(text);
        made += 2;
    }
    return panel;
}

// A round avatar: an image clipped to an image's alpha.
eng::NodePtr avatar(int i, int& made) {
    auto shape = eng::Sprite::create(imageDir() + "img0.png");
    shape->setContentSize({90, 90});
    auto clip = eng::ClippingNode::create(shape);
    clip->setAlphaThreshold(0.1f);
    clip->setPosition(static_cast<float>(80 + (i * 97) % 600),
                      static_cast<float>(80 + (i * 61) % 1200));
    clip->addChild(sprite(i));
    made += 2;
    return clip;
}

void buildScene(eng::Director& director) {
    auto scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({40, 60, 40, 255}, 750, 1334), -1);
    int made = 1;
    for (int i = 0; i < 10; ++i) scene->addChild(list(i * 20, 10, made));
    for (int i = 0; i < 10; ++i) scene->addChild(avatar(i, made));
    for (int i = 0; made < kNodes; ++i) {
        scene->addChild(i % 3 == 2 ? label(i) : sprite(i));
        ++made;
    }
    director.runWithScene(scene);
}

void BM_DrawFrameHeadless(benchmark::State& state) {
    eng::ManualClock clock;
    eng::ClockScope clockScope(clock);
    eng::DirectorScope director;
    eng::NullRenderer renderer;
    director->setRenderer(&renderer);
    buildScene(director.get());
    director->mainLoop(0.f);
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    state.counters["drawn"] = static_cast<double>(director->getRenderQueue().size());
}
BENCHMARK(BM_DrawFrameHeadless)->Unit(benchmark::kMillisecond);

#ifdef FW_HAVE_DESKTOP
void drawWithDesktop(benchmark::State& state, bool window) {
    if (window && !eng::DesktopHost::displayAvailable()) {
        state.SkipWithError("no display (run under tests/desktop/with-xvfb.sh)");
        return;
    }
    eng::ManualClock clock;
    eng::ClockScope clockScope(clock);
    eng::DirectorScope director;
    eng::DesktopOptions options;
    options.offscreen = !window;
    options.softwareRenderer = true;
    options.audio = false;
    auto host = eng::DesktopHost::open(director.get(), options);
    if (!host) {
        state.SkipWithError("the desktop host cannot open");
        return;
    }
    buildScene(director.get());
    host->step(0.f);  // loads the images and draws the text once
    for (auto _ : state) host->step(1.f / 60.f);
    state.counters["drawn"] = static_cast<double>(director->getRenderQueue().size());
}

void BM_DrawFrameWindow(benchmark::State& state) {
    drawWithDesktop(state, true);
}
void BM_DrawFrameInMemory(benchmark::State& state) {
    drawWithDesktop(state, false);
}
BENCHMARK(BM_DrawFrameWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameInMemory)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
