// Frames drawn in parts: a scripted scene changes a little at each step, and each frame
// drawn from what changed is compared, pixel for pixel, with the same frame drawn whole.
#include <gtest/gtest.h>

#include <functional>

#include "DesktopSupport.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/SdlRenderer.h"
#include "engine/ui/Label.h"
#include "support/TestImages.h"

namespace {

using namespace dtest;
using fwtest::firstDifference;

constexpr Color4B kWhite{255, 255, 255, 255};

// The cast is to a reference, so a host running another renderer throws std::bad_cast here instead
// of handing back a null to be used later.
eng::SdlRenderer& sdl(Desk& d) {
    return dynamic_cast<eng::SdlRenderer&>(d.host->renderer());
}

// The frame as drawn from the changes, then the same frame drawn whole.
struct Frames {
    eng::PixelImage partial, whole;
    // Counters of the partial draw, which tell how many tiles it touched and whether it was
    // presented.
    eng::SdlRenderer::FrameWork work;
};

// Steps by zero seconds, so that whatever differs from the previous frame comes from the test's
// own change and not from passing time. Both pictures then show the same state of the scene, and a
// difference between them means the partial draw left something stale.
Frames drawBothWays(Desk& d) {
    Frames f;
    d.host->step(0.f);
    // Copied before redrawLastFrame, so that the counts kept are those of the partial draw and not
    // of the whole one that follows.
    f.work = sdl(d).lastFrame();
    d.host->readScreenshot(f.partial);
    sdl(d).redrawLastFrame();
    d.host->readScreenshot(f.whole);
    return f;
}

// A scene with what the lobby has: a backdrop scaled to the frame, sprites turned and
// tinted, text, a list clipped to its panel and an avatar clipped to an image's shape.
struct Stage {
    // Needs a desk whose host has opened, since it writes its pictures to the desk's folder and
    // adds its nodes to the desk's scene. The nodes are kept as members so that a test can change
    // one of them between frames.
    explicit Stage(Desk& d) {
        const std::string& dir = d.env.writable();
        // Neighbouring pixels differ in colour, so a tile redrawn with a slightly shifted sample
        // shows up in the comparison. Blue wraps past 255 near the bottom right: x + y = 52 gives
        // 260, stored as 4.
        std::vector<Color4B> stripes;
        for (int y = 0; y < 37; ++y) {
            for (int x = 0; x < 23; ++x) {
                stripes.push_back({static_cast<std::uint8_t>(x * 11),
                                   static_cast<std::uint8_t>(y * 7),
                                   static_cast<std::uint8_t>((x + y) * 5), 255});
            }
        }
        eng::PixelImage art{23, 37, {}};
        for (Color4B c : stripes) art.rgba.insert(art.rgba.end(), {c.r, c.g, c.b, c.a});
        eng::saveImageFile(art, dir + "stripes.png", eng::ImageFormat::Png);
        stripesFile = dir + "stripes.png";
        // Alpha 200 lets what is below show through. Painting such a sprite again over its old
        // pixels would darken or tint them, which the comparison with the whole frame reveals.
        redFile = solidImage(dir, "red.png", 9, 7, {220, 30, 30, 200});
        blueFile = solidImage(dir, "blue.png", 5, 5, {30, 60, 220, 255});

        // Centred at (375, 667) with this size, it spans exactly 0 to 750 by 0 to 1334, the whole
        // design space. Order -1 keeps it below the nodes added at the default order.
        backdrop = ImageNode::create(stripesFile, {750, 1334});
        backdrop->setPosition({375, 667});
        d.scene->addChild(backdrop, -1);
        walker = ImageNode::create(redFile, {93, 141});
        // A fractional place puts edges between pixels: the left one is at 201.5 - 46.5 = 155
        // points, which is pixel 77.5. The redrawn area has to include such partly covered pixels.
        walker->setPosition({201.5f, 333.3f});
        d.scene->addChild(walker);
        button = ImageNode::create(blueFile, {160, 70});
        button->setPosition({520, 900});
        button->setRotation(12);
        d.scene->addChild(button);
        text = TextNode::create("金币 1200", 30);
        text->setPosition({60, 1100});
        d.scene->addChild(text);
        box = BoxNode::create({120, 90}, {40, 200, 90, 160});
        box->setPosition({430, 380});
        d.scene->addChild(box, 2);

        list = ClipNode::create({300, 240});
        list->setPosition({60, 520});
        d.scene->addChild(list);
        rows = eng::Node::create();
        list->addChild(rows);
        // Row i is centred at 40 + 80i and is 70 high, so rows 0 to 2 fit in the 240-high panel
        // and the others start above it. Scrolling by -37.5 brings row 3 down to 207.5, partly
        // inside, where the clip has to cut it.
        for (int i = 0; i < 6; ++i) {
            auto row = ImageNode::create(i % 2 ? redFile : stripesFile, {260, 70});
            row->setPosition({150, 40.f + static_cast<float>(i) * 80});
            rows->addChild(row);
        }

        // The mask's alpha of 200 is about 0.78 of full, above the threshold of 0.5, so its 120 ×
        // 120 square lets the larger picture through. The step that raises the threshold to 0.9
        // puts the mask below it.
        auto mask = ImageNode::create(redFile, {120, 120});
        maskShape = mask;
        avatar = StencilNode::create(mask, 0.5f);
        avatar->setPosition({560, 1150});
        avatar->addChild(ImageNode::create(stripesFile, {200, 200}));
        d.scene->addChild(avatar);
    }

    std::string stripesFile, redFile, blueFile;
    std::shared_ptr<ImageNode> backdrop, walker, button, maskShape;
    std::shared_ptr<TextNode> text;
    std::shared_ptr<BoxNode> box;
    std::shared_ptr<ClipNode> list;
    eng::NodePtr rows;
    std::shared_ptr<StencilNode> avatar;
};

TEST(PartialRedraw, EachChangeRedrawsOnlyItsTilesAndTheFrameIsTheOneDrawnWhole) {
    Desk d;
    ASSERT_TRUE(d.host);
    Stage s(d);
    // The first frame has nothing earlier to build on and must draw every tile. It also gives the
    // total against which the later steps are measured.
    d.host->step(0.f);
    const int tiles = sdl(d).lastFrame().tiles;
    ASSERT_EQ(sdl(d).lastFrame().tilesDrawn, tiles);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool small;  // a few tiles, not the whole frame
    };
    // The steps share one scene and build on each other, so their order matters: the button is
    // still grown, turned and tinted when it is hidden and shown, and the walker already has the
    // blue image when it leaves the frame.
    const Step steps[] = {
        {"a character walks",
         [&] { s.walker->setPosition(s.walker->getPosition() + Vec2(7.3f, 2.1f)); }, true},
        {"a button grows", [&] { s.button->setScale(1.13f); }, true},
        {"a button turns", [&] { s.button->setRotation(31); }, true},
        {"fades", [&] { s.walker->setOpacity(90); }, true},
        {"tinted",
         [&] {
             s.button->setColor({255, 200, 40});
         },
         true},
        {"hidden", [&] { s.button->setVisible(false); }, true},
        {"shown", [&] { s.button->setVisible(true); }, true},
        {"the text changes", [&] { s.text->text.text = "金币 1210"; }, true},
        {"another image", [&] { s.walker->image.texture = s.blueFile; }, true},
        {"the list scrolls", [&] { s.rows->setPositionY(-37.5f); }, true},
        {"the list's panel moves", [&] { s.list->setPositionX(80.f); }, true},
        {"the avatar's shape moves",
         [&] {
             // Neither the avatar nor its picture moves here. The change is in the stencil alone,
             // so it must count as a change of what the stencil clips.
             s.maskShape->setPosition({30, -20});
         },
         true},
        {"the avatar's threshold", [&] { s.avatar->threshold = 0.9f; }, true},
        {"drawn over instead of under", [&] { s.box->setLocalZOrder(-1); }, true},
        {"a node leaves", [&] { s.box->removeFromParent(); }, true},
        {"a node arrives",
         [&] {
             auto b = BoxNode::create({60, 60}, {250, 250, 20, 255});
             b->setPosition({300, 1250});
             d.scene->addChild(b);
         },
         true},
        {"off the frame",
         [&] {
             // The sprite is now wholly outside and draws nothing, yet the tiles it stood on must
             // be redrawn to remove it.
             s.walker->setPosition({-400, -400});
         },
         true},
        {"the backdrop shifts", [&] { s.backdrop->setPositionX(380.f); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frames f = drawBothWays(d);
        EXPECT_EQ(firstDifference(f.partial, f.whole), "same");
        EXPECT_GT(f.work.tilesDrawn, 0);
        EXPECT_TRUE(f.work.presented);
        if (step.small) {
            // Without this limit a renderer that redrew everything at each step would pass the
            // comparison too. The backdrop's step is exempt because it touches the whole frame.
            EXPECT_LT(f.work.tilesDrawn, tiles / 4);
        }
    }
}

// Time does pass here, a sixtieth of a second per frame, but nothing in the stage moves by itself,
// so the frames after the first have no work.
TEST(PartialRedraw, AStillFrameDrawsAndPresentsNothing) {
    Desk d;
    ASSERT_TRUE(d.host);
    Stage s(d);
    auto first = d.frame();
    for (int i = 0; i < 3; ++i) {
        auto again = d.frame();
        EXPECT_EQ(sdl(d).lastFrame().tilesDrawn, 0);
        EXPECT_FALSE(sdl(d).lastFrame().presented);
        EXPECT_EQ(firstDifference(first, again), "same");
    }
    // The window shows the last frame again when it is uncovered, without drawing it.
    sdl(d).invalidateOutput();
    d.frame();
    EXPECT_EQ(sdl(d).lastFrame().tilesDrawn, 0);
    EXPECT_TRUE(sdl(d).lastFrame().presented);
}

// The lobby's ground: pictures beyond the edges and under an opaque backdrop, which the frame
// does not need until the backdrop moves or goes.
TEST(PartialRedraw, APictureUnderAnOpaqueOneIsNeitherDecodedNorDrawnUntilItShows) {
    Desk d;
    ASSERT_TRUE(d.host);
    Stage s(d);
    const std::string& dir = d.env.writable();
    const Color4B red{220, 30, 30, 255};
    // Drawn at 80 × 80 around (200, 700), it spans 160 to 240 by 660 to 740, well inside the
    // cover's 0 to 400 by 300 to 1100.
    const std::string under = solidImage(dir, "under.png", 40, 40, red);
    eng::PixelImage sky{40, 80, std::vector<std::uint8_t>(40 * 80 * 4, 0)};
    for (std::size_t i = 0; i < sky.rgba.size(); i += 4) {
        sky.rgba[i] = 90, sky.rgba[i + 1] = 170, sky.rgba[i + 2] = 230, sky.rgba[i + 3] = 255;
    }
    // JPEG stores no alpha, so this cover is opaque at every pixel.
    ASSERT_TRUE(eng::saveImageFile(sky, dir + "cover.jpg", eng::ImageFormat::Jpeg));
    auto hidden = ImageNode::create(under, {80, 80});
    hidden->setPosition({200, 700});
    d.scene->addChild(hidden, 3);
    auto cover = ImageNode::create(dir + "cover.jpg", {400, 800});
    cover->setPosition({200, 700});
    d.scene->addChild(cover, 3);
    auto over = ImageNode::create(s.blueFile, {60, 60});
    over->setPosition({200, 700});
    d.scene->addChild(over, 3);
    Frames f = drawBothWays(d);
    EXPECT_EQ(firstDifference(f.partial, f.whole), "same");
    // Both the partial and the whole draw have run by now, so neither of them needed the hidden
    // picture's pixels.
    EXPECT_EQ(sdl(d).textures().loaded(under), nullptr);
    EXPECT_NE(sdl(d).textures().loaded(dir + "cover.jpg"), nullptr);

    // At a place of the picture under it: the cover's colour, the picture's, or both.
    const Color4B blue{90, 170, 230, 255}, mixed{155, 100, 130, 255};
    struct Step {
        const char* what;
        std::function<void()> change;
        Color4B seen;
    };
    // At x = 230 the cover spans 30 to 430 and still hides the picture; at 500 it starts at 300
    // and uncovers it, so the picture must be loaded for that very frame. At opacity 128 the two
    // mix about evenly: red is (90 + 220) / 2 = 155.
    const Step steps[] = {
        {"the cover moves a little", [&] { cover->setPositionX(230); }, blue},
        {"the cover moves off it", [&] { cover->setPositionX(500); }, red},
        {"the cover comes back", [&] { cover->setPositionX(200); }, blue},
        {"the cover fades", [&] { cover->setOpacity(128); }, mixed},
        {"opaque again", [&] { cover->setOpacity(255); }, blue},
        {"the cover goes", [&] { cover->setVisible(false); }, red},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        f = drawBothWays(d);
        EXPECT_EQ(firstDifference(f.partial, f.whole), "same");
        // The point (165, 735) is inside the hidden picture but outside the blue one on top, which
        // spans 170 to 230 by 670 to 730. The tolerance of 10 leaves room for JPEG's loss.
        EXPECT_TRUE(near(at(f.partial, d.pixel({165, 735})), step.seen, 10))
            << at(f.partial, d.pixel({165, 735}));
    }
}

TEST(PartialRedraw, ArtThatArrivesLaterReplacesItsPlaceholder) {
    Desk d;
    ASSERT_TRUE(d.host);
    Stage s(d);
    const std::string late = d.env.writable() + "late.png";
    auto sprite = ImageNode::create(late, {200, 120});
    sprite->setPosition({375, 700});
    d.scene->addChild(sprite);
    d.frame();
    // The file appears under the path the sprite already names. The node itself does not change,
    // so the redraw has to come from the texture's arrival.
    solidImage(d.env.writable(), "late.png", 4, 4, kWhite);
    // Runs one step more than the retry count, so the cache has had its chance to look for the
    // file again before the frame is compared.
    for (std::uint64_t i = 0; i <= eng::TextureCache::kMissingRetryFrames; ++i) d.host->step(0.f);
    Frames f = drawBothWays(d);
    EXPECT_EQ(firstDifference(f.partial, f.whole), "same");
    EXPECT_TRUE(near(at(f.partial, d.pixel({375, 700})), kWhite));
}

TEST(PartialRedraw, ARealLabelsTextChangeRedrawsItsLine) {
    Desk d;
    ASSERT_TRUE(d.host);
    Stage s(d);
    auto label = eng::Label::createWithSystemFont("倒计时 00:10", "", 28);
    label->setPosition({375, 250});
    label->enableOutline({60, 30, 0, 255}, 2);
    d.scene->addChild(label);
    d.frame();
    // The empty string comes last: the label then draws no glyphs, and the tiles of its old line,
    // outline included, must still be redrawn to clear it.
    for (const char* t : {"倒计时 00:09", "倒计时 00:08", ""}) {
        SCOPED_TRACE(t);
        label->setString(t);
        Frames f = drawBothWays(d);
        EXPECT_EQ(firstDifference(f.partial, f.whole), "same");
        EXPECT_LT(f.work.tilesDrawn, f.work.tiles / 4);
    }
}

}  // namespace
