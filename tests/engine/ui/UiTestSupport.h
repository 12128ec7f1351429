// A scene to put widgets in, touches in design points, files in the test's writable folder
// and a renderer that records what it was asked to draw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/SpriteFrame.h"
#include "engine/ui/Texture.h"
#include "support/TestEnv.h"

namespace uitest {

// Keeps one tag per call in order, so a test can compare the whole sequence, clips included.
// Images and texts are also stored with their data; overlays leave no trace.
class RecordingRenderer final : public eng::Renderer {
  public:
    struct Image {
        eng::ImageDraw draw;
        eng::AffineTransform toWorld;
    };
    void drawImage(const eng::ImageDraw& d, const eng::AffineTransform& t) override {
        images.push_back({d, t});
        order.push_back("image:" + d.texture);
    }
    void drawText(const eng::TextDraw& d, const eng::AffineTransform&) override {
        texts.push_back(d);
        order.push_back("text:" + d.text);
    }
    void drawPolygon(const std::vector<eng::Vec2>&, eng::Color4B,
                     const eng::AffineTransform&) override {
        order.push_back("polygon");
    }
    void drawLine(eng::Vec2, eng::Vec2, float, eng::Color4B, const eng::AffineTransform&) override {
        order.push_back("line");
    }
    void pushClipRect(const eng::Rect&, const eng::AffineTransform&) override {
        order.push_back("clip");
    }
    void beginStencil(float, bool) override { order.push_back("stencil"); }
    void endStencil() override { order.push_back("endStencil"); }
    void popClip() override { order.push_back("pop"); }
    void drawOverlay(eng::Color4B) override {}

    std::vector<Image> images;
    std::vector<eng::TextDraw> texts;
    std::vector<std::string> order;
};

class UiTest : public ::testing::Test {
  protected:
    // The caches are singletons that outlive a test, so they are emptied here and again at the
    // end. The members are built before this body runs, so env is ready for use.
    UiTest() {
        eng::TextureRegistry::getInstance().removeAllTextures();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
        eng::FileUtils::getInstance().setSearchPaths({env.writable()});
        scene = eng::Scene::create("test");
        env.director().runWithScene(scene);
    }
    ~UiTest() override {
        eng::TextureRegistry::getInstance().removeAllTextures();
        eng::SpriteFrameCache::getInstance().removeSpriteFrames();
    }

    void write(const std::string& name, const std::string& content) {
        auto& files = eng::FileUtils::getInstance();
        std::string path = env.writable() + name;
        // The folder is the path up to its last slash, so ui/box.png first creates ui.
        files.createDirectory(path.substr(0, path.rfind('/')));
        // A failed assertion leaves this helper but not the calling test, which carries on without
        // the file.
        ASSERT_TRUE(files.writeStringToFile(content, path));
    }

    void tap(eng::Vec2 p) {
        auto& e = env.director().getEventDispatcher();
        e.touchBegan(0, p);
        e.touchEnded(0, p);
    }
    // Moves in equal parts, the last of which lands on the end point, with the clock 1/60 second
    // further each time. No frames run in between.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 5) {
        auto& e = env.director().getEventDispatcher();
        e.touchBegan(0, from);
        for (int i = 1; i <= steps; ++i) {
            env.clock().advance(1.0 / 60);
            e.touchMoved(0, from + (to - from) * (static_cast<float>(i) / steps));
        }
        e.touchEnded(0, to);
    }
    // Draws one frame into a recording renderer.
    RecordingRenderer render() {
        RecordingRenderer r;
        env.director().setRenderer(&r);
        env.runFrames(1);
        // The recorder is a local, so the director must let go of it before it is returned.
        env.director().setRenderer(nullptr);
        return r;
    }

    // Declared before the scene so that it is destroyed after it.
    fwtest::TestEnv env;
    eng::ScenePtr scene;
};

// The first bytes of a PNG file of that size.
std::string pngHeader(unsigned w, unsigned h);

}  // namespace uitest
