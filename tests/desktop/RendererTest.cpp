// What the SDL renderer draws, read back from frames drawn in memory (375 × 667 pixels
// for the 750 × 1334 design space, so one pixel is two design points).
#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "engine/desktop/ImageFile.h"
#include "engine/desktop/Placeholder.h"
#include "engine/ui/Scale9Sprite.h"

namespace {

using namespace dtest;

// A small image, colours given row by row from the top.
std::string pixelsImage(const std::string& dir, const std::string& name, int w, int h,
                        std::vector<Color4B> colours) {
    eng::PixelImage img;
    img.width = w;
    img.height = h;
    // The list must hold exactly w × h colours, since the pixels are appended as given and nothing
    // here pads or cuts them.
    for (Color4B c : colours) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    std::string path = dir + name;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(eng::saveImageFile(img, path, eng::ImageFormat::Png));
    return path;
}

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};
// Not probed, in the tables of cases.
constexpr Color4B kUnset{0, 0, 0, 0};

// The image is white, so the tint alone sets the colour: red at opacity 128 over the black frame
// gives 128, 0, 0.
TEST(SdlRenderer, SpritesFollowPositionScaleRotationTintAndOpacity) {
    Desk d;
    ASSERT_TRUE(d.host);
    auto sprite =
        ImageNode::create(solidImage(d.env.writable(), "white.png", 8, 8, kWhite), {200, 200});
    sprite->setPosition({375, 667});
    sprite->setRotation(45);
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    d.scene->addChild(sprite);
    auto img = d.frame();
    // The probes below rely on this size, at which a design point is half a pixel.
    ASSERT_EQ(img.width, 375);
    ASSERT_EQ(img.height, 667);

    EXPECT_TRUE(near(at(img, d.pixel({375, 667})), {128, 0, 0, 255}));
    // Turned 45 degrees: the corners of the upright square are empty, and the diamond
    // reaches beyond its sides.
    EXPECT_TRUE(near(at(img, d.pixel({375 - 92, 667 - 92})), kBlack));
    // A square with sides of 200 has a half diagonal of about 141, so 130 along an axis is inside
    // the diamond. The corner probed before has 92 + 92 = 184, which is beyond 141.
    EXPECT_TRUE(near(at(img, d.pixel({375 + 130, 667})), {128, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, d.pixel({375, 667 + 130})), {128, 0, 0, 255}));

    // Scaled and mirrored, unturned.
    sprite->setRotation(0);
    // The half sizes become 50 and 150, so (40, 140) is inside and 60 to the side is outside. The
    // negative scale must mirror the sprite and not make it vanish.
    sprite->setScale(-0.5f, 1.5f);
    img = d.frame();
    EXPECT_TRUE(near(at(img, d.pixel({375 + 40, 667 + 140})), {128, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, d.pixel({375 + 60, 667})), kBlack));
}

TEST(SdlRenderer, SourceRectanglesFlipsAndSheetRotationPickTheRightPixels) {
    Desk d;
    ASSERT_TRUE(d.host);
    // Left red, right blue; and a tall one, top red, bottom green. Two pixels of each, so
    // that smooth sampling of half the image reads no neighbour.
    std::string wide = pixelsImage(d.env.writable(), "wide.png", 4, 1, {kRed, kRed, kBlue, kBlue});
    std::string tall =
        pixelsImage(d.env.writable(), "tall.png", 1, 4, {kRed, kRed, kGreen, kGreen});
    // Colours expected at four probes around the centre. They are read in pairs: an unset left
    // skips right as well, and an unset top skips bottom. The turn and scale come last so that
    // most rows can leave them at their defaults.
    struct Case {
        const char* what;
        std::string file;
        Rect source;
        bool flipX, flipY, rotated;
        Color4B left, right, top, bottom;
        float turn = 0;  // the node's rotation
        float scaleX = 1;
    };
    // Turns are clockwise: at 90 degrees the wide image's left end, red, comes to the top. In
    // "both turned" the sheet rotation first gives red left and green right, then the node's turn
    // brings red to the top. A mirrored node and a flipped image cancel out, which leaves red on
    // the left.
    const Case cases[] = {
        {"whole", wide, {}, false, false, false, kRed, kBlue, kUnset, kUnset},
        {"flipped x", wide, {}, true, false, false, kBlue, kRed, kUnset, kUnset},
        {"right half", wide, {2, 0, 2, 1}, false, false, false, kBlue, kBlue, kUnset, kUnset},
        {"tall", tall, {}, false, false, false, kUnset, kUnset, kRed, kGreen},
        {"flipped y", tall, {}, false, true, false, kUnset, kUnset, kGreen, kRed},
        // Stored a quarter turn clockwise: its top row was its left column.
        {"rotated in the sheet",
         tall,
         {0, 0, 1, 4},
         false,
         false,
         true,
         kRed,
         kGreen,
         kUnset,
         kUnset},
        {"node turned a quarter", wide, {}, false, false, false, kUnset, kUnset, kRed, kBlue, 90},
        {"node turned back a quarter",
         wide,
         {},
         false,
         false,
         false,
         kUnset,
         kUnset,
         kBlue,
         kRed,
         -90},
        {"node turned half", wide, {}, false, false, false, kBlue, kRed, kUnset, kUnset, 180},
        {"both turned", tall, {}, false, false, true, kUnset, kUnset, kRed, kGreen, 90},
        {"node mirrored", wide, {}, false, false, false, kBlue, kRed, kUnset, kUnset, 0, -1},
        {"node mirrored, flipped",
         wide,
         {},
         true,
         false,
         false,
         kRed,
         kBlue,
         kUnset,
         kUnset,
         0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The desk is shared by the cases, so the previous sprite must go or it would still be in
        // the frame.
        d.scene->removeAllChildren();
        auto sprite = ImageNode::create(c.file, {400, 400});
        sprite->image.source = c.source;
        sprite->image.flipX = c.flipX;
        sprite->image.flipY = c.flipY;
        sprite->image.rotated = c.rotated;
        sprite->setRotation(c.turn);
        sprite->setScaleX(c.scaleX);
        sprite->setPosition({375, 667});
        d.scene->addChild(sprite);
        auto img = d.frame();
        // The sprite is 400 wide, so a probe 100 from the centre is in the middle of a half, far
        // from the blend between the two colours.
        if (c.left.a) {
            EXPECT_TRUE(near(at(img, d.pixel({375 - 100, 667})), c.left));
            EXPECT_TRUE(near(at(img, d.pixel({375 + 100, 667})), c.right));
        }
        if (c.top.a) {
            EXPECT_TRUE(near(at(img, d.pixel({375, 667 + 100})), c.top));
            EXPECT_TRUE(near(at(img, d.pixel({375, 667 - 100})), c.bottom));
        }
    }
}

TEST(SdlRenderer, FiltersAndAdditiveBlendingChangeTheImagesColours) {
    Desk d;
    ASSERT_TRUE(d.host);
    std::string red = solidImage(d.env.writable(), "red.png", 4, 4, kRed);
    // Output red takes input blue and output blue takes input red.
    const std::vector<float> swap = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // A colour matrix here has 20 values, four rows of five. With another count the image is
    // expected to keep its own colours.
    const std::vector<float> wrongSize = {1, 2, 3};
    struct Case {
        const char* what;
        std::string program;
        // The sprite gets this address and not a copy, so the vectors are declared outside the
        // loop and outlive the frames drawn with them.
        const std::vector<float>* matrix;
        bool additive;
        Color4B expected;
    };
    // Full red turned grey gives 54, about 0.21 of 255. Added to the green behind it, red gives
    // 255, 255, 0; in the other rows the opaque sprite hides the green.
    const Case cases[] = {
        {"plain", "", nullptr, false, kRed},
        {"grey program", "gray", nullptr, false, {54, 54, 54, 255}},
        {"colour matrix", "colormat", &swap, false, kBlue},
        {"matrix of the wrong size", "", &wrongSize, false, kRed},
        {"unknown program", "sparkle", nullptr, false, kRed},
        {"additive over green", "", nullptr, true, {255, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.scene->removeAllChildren();
        d.scene->addChild(BoxNode::create({750, 1334}, kGreen), -1);
        auto sprite = ImageNode::create(red, {200, 200});
        sprite->image.program = c.program;
        sprite->image.colorMatrix = c.matrix;
        sprite->image.additive = c.additive;
        sprite->setPosition({375, 667});
        d.scene->addChild(sprite);
        EXPECT_TRUE(near(at(d.frame(), d.pixel({375, 667})), c.expected));
    }
}

TEST(SdlRenderer, AMissingImageIsALabelledBoxOfTheNodesSizeTintedFromItsName) {
    Desk d;
    ASSERT_TRUE(d.host);
    const std::string file = "ui/lobby/btn_start.png";
    auto missing = ImageNode::create(file, {400, 160});
    missing->setPosition({375, 667});
    d.scene->addChild(missing);
    auto img = d.frame();
    // The expected look comes from the same path the node names, so the test checks that the
    // renderer draws that look and does not fix particular colours.
    eng::PlaceholderLook look = eng::placeholderLook(file);
    EXPECT_EQ(look.label, "btn_start");
    // Names in the same folder must still get different fills, or neighbouring placeholders could
    // not be told apart.
    EXPECT_NE(eng::placeholderLook("ui/lobby/btn_close.png").fill, look.fill);

    // Filled near its left side, bordered at its edge, empty just outside.
    EXPECT_TRUE(near(at(img, d.pixel({375 - 190, 667})), look.fill));
    // The box's left edge is at 175 points, pixel 87.5, so the border's outermost pixel is only
    // half covered. That is why the tolerance is wide here.
    EXPECT_TRUE(near(at(img, d.pixel({375 - 199, 667})), look.border, 40));
    EXPECT_TRUE(near(at(img, d.pixel({375 - 206, 667})), kBlack));
    EXPECT_TRUE(near(at(img, d.pixel({375, 667 + 86})), kBlack));
    // The name is written across its middle in the text colour.
    Vec2 a = d.pixel({375 - 150, 667 + 40}), b = d.pixel({375 + 150, 667 - 40});
    // Counts text-coloured pixels in an area of 150 × 40 pixels around the centre. Corner a has
    // the larger design y, which is the smaller pixel row, so the loops run downwards from it.
    int dark = 0;
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            dark += near(at(img, x, y), look.text, 30) ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 40);

    // Without a size it is still seen, as a small square around the node's position.
    missing->setContentSize({0, 0});
    img = d.frame();
    // This is 15 pixels left and 14 up from the position, so a mere dot there would fail.
    EXPECT_TRUE(near(at(img, d.pixel({375 - 30, 667 + 28})), look.fill));
}

TEST(SdlRenderer, TextIsDrawnWithItsSizeColourOutlineAndShadow) {
    Desk d;
    ASSERT_TRUE(d.host);
    // The node is 60 points high, 1.5 times its font size, and draws from its top edge, so the
    // text starts at y = 1060.
    auto label = TextNode::create("农场你好", 40);
    label->setPosition({100, 1000});
    d.scene->addChild(label);
    auto img = d.frame();
    // 40 points are 20 pixels: the glyphs stand within one line box below the origin.
    Vec2 topLeft = d.pixel({100, 1060});
    int x0 = static_cast<int>(topLeft.x), y0 = static_cast<int>(topLeft.y);
    // The bounds start inverted so that the first lit pixel sets them all. If nothing is lit, maxY
    // stays at -1 and the assertion after the loop stops the test.
    int minY = img.height, maxY = -1, minX = img.width, maxX = -1;
    for (int y = y0; y < y0 + 40; ++y) {
        for (int x = x0; x < x0 + 150; ++x) {
            if (at(img, x, y).r < 128) continue;
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
        }
    }
    ASSERT_GE(maxY, 0) << "no text drawn";
    EXPECT_NEAR(maxY - minY, 18, 4);
    EXPECT_NEAR(maxX - minX, 80, 6);  // four characters of one em each
    EXPECT_GE(minY, static_cast<int>(d.pixel({0, 1060}).y));

    label->text.outlineSize = 3;
    label->text.outlineColor = kRed;
    label->text.shadow = true;
    // Eight points right and eight down are four pixels each way in the frame.
    label->text.shadowOffset = {8, -8};
    label->text.shadowColor = kBlue;
    label->setColor({255, 255, 255});
    img = d.frame();
    int red = 0, blue = 0, white = 0;
    // The area is ten pixels larger each way than in the first scan, to take in the outline and
    // the shadow.
    for (int y = y0; y < y0 + 50; ++y) {
        for (int x = x0; x < x0 + 160; ++x) {
            Color4B c = at(img, x, y);
            red += near(c, kRed, 40);
            blue += near(c, kBlue, 40);
            white += near(c, kWhite, 40);
        }
    }
    // White, red and blue must all remain visible together: a shadow or outline painted over the
    // glyphs would leave too few white pixels.
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
    EXPECT_GT(white, 50);
}

TEST(SdlRenderer, ClipRectanglesNestAndLimitWhatTheirChildrenDraw) {
    Desk d;
    ASSERT_TRUE(d.host);
    auto outer = ClipNode::create({400, 400});
    outer->setPosition({100, 100});
    // Larger than its clip on purpose: it reaches to 700 in the scene, so without the clip at 500
    // it would show red at the two outside probes.
    outer->addChild(BoxNode::create({600, 600}, kRed));
    auto inner = ClipNode::create({400, 400});
    inner->setPosition({200, 200});  // overlaps the outer clip's upper-right quarter
    inner->addChild(BoxNode::create({400, 400}, kGreen));
    outer->addChild(inner);
    d.scene->addChild(outer);
    auto img = d.frame();
    // In scene coordinates the outer clip spans 100 to 500 and the inner one 300 to 700, so green
    // may show only where they overlap, from 300 to 500.
    EXPECT_EQ(at(img, d.pixel({150, 150})), kRed);
    EXPECT_EQ(at(img, d.pixel({450, 450})), kGreen);
    EXPECT_EQ(at(img, d.pixel({550, 300})), kBlack);  // beyond the outer clip
    EXPECT_EQ(at(img, d.pixel({300, 550})), kBlack);
    // After the clips, drawing is free again.
    auto after = BoxNode::create({50, 50}, kBlue);
    after->setPosition({600, 1200});
    d.scene->addChild(after);
    // This point is outside both clips, so a clip rectangle left in force would hide the box.
    EXPECT_EQ(at(d.frame(), d.pixel({620, 1220})), kBlue);
}

TEST(SdlRenderer, StencilsClipToTheShapeOrItsComplementAboveTheAlphaThreshold) {
    Desk d;
    ASSERT_TRUE(d.host);
    // Left half opaque, right half faint.
    std::string mask = pixelsImage(d.env.writable(), "mask.png", 2, 1,
                                   {{255, 255, 255, 255}, {255, 255, 255, 60}});
    // A colour with zero alpha is not probed, except for corner, which is checked in every case.
    struct Case {
        const char* what;
        bool diamond;  // a turned square as the stencil, else the image
        float threshold;
        bool inverted;
        Color4B centre, left, right, corner;
    };
    constexpr Color4B half{128, 0, 0, 255}, none = kBlack;
    // The mask's right half has alpha 60, about 0.24 of full. It counts at threshold 1, where
    // every touched pixel does, and fails at 0.5. Inverting swaps the two sides, and the corner,
    // which the stencil never touches, then shows the content.
    const Case cases[] = {
        {"shape", true, 1.f, false, half, kUnset, kUnset, none},
        {"inverted shape", true, 1.f, true, none, kUnset, kUnset, half},
        {"image, every touched pixel", false, 1.f, false, kUnset, half, half, none},
        {"image above half alpha", false, 0.5f, false, kUnset, half, none, none},
        {"image above half alpha, inverted", false, 0.5f, true, kUnset, none, half, half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.scene->removeAllChildren();
        eng::NodePtr shape;
        if (c.diamond) {
            auto box = BoxNode::create({200, 200}, kWhite);
            // Centred so that the square turns about its middle and its position is the middle of
            // the diamond.
            box->setAnchorPoint({0.5f, 0.5f});
            box->setRotation(45);
            shape = box;
        } else {
            shape = ImageNode::create(mask, {400, 200});
        }
        shape->setPosition({375, 667});
        auto clip = StencilNode::create(shape, c.threshold, c.inverted);
        auto content = BoxNode::create({400, 400}, kRed);
        content->setPosition({175, 467});
        // At half opacity a pixel painted twice would come out near 192 instead of 128, so the
        // probes also catch content that is drawn more than once.
        content->setOpacity(128);
        clip->addChild(content);
        d.scene->addChild(clip);
        auto img = d.frame();
        if (c.centre.a) {
            EXPECT_TRUE(near(at(img, d.pixel({375, 667})), c.centre));
        }
        if (c.left.a) {
            EXPECT_TRUE(near(at(img, d.pixel({275, 667})), c.left));
        }
        if (c.right.a) {
            EXPECT_TRUE(near(at(img, d.pixel({475, 667})), c.right));
        }
        // The content starts at (175, 467), so this point is just inside its corner. It is outside
        // the diamond and below the image, which starts at y = 567.
        EXPECT_TRUE(near(at(img, d.pixel({190, 482})), c.corner));
        // Nothing of the stencil itself is drawn, nor anything outside the content.
        EXPECT_EQ(at(img, d.pixel({100, 100})), kBlack);
    }
}

TEST(SdlRenderer, RenderTargetsGiveBackTheirPixelsAndSaveAsPngAndJpeg) {
    Desk d;
    ASSERT_TRUE(d.host);
    eng::Renderer& r = d.host->renderer();
    eng::AffineTransform id;
    // Inside a frame: the frame keeps what it had.
    r.beginFrame({750, 1334});
    r.drawPolygon({{0, 0}, {750, 0}, {750, 1334}, {0, 1334}}, kGreen, id);
    // The target opens in the middle of a frame that is already painted green. Ending it must
    // bring drawing back to that frame with the green intact.
    ASSERT_TRUE(r.beginTarget({100, 50}, {0, 0, 0, 0}));
    r.drawPolygon({{0, 0}, {50, 0}, {50, 25}, {0, 25}}, kRed, id);                    // bottom left
    r.drawPolygon({{50, 25}, {100, 25}, {100, 50}, {50, 50}}, {0, 0, 255, 128}, id);  // top right
    eng::PixelImage img;
    ASSERT_TRUE(r.endTarget(img));
    r.endFrame();
    // A target has one pixel per point, unlike the frame, where a pixel is two points.
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.height, 50);
    EXPECT_EQ(at(img, 10, 40), kRed);  // rows from the top
    EXPECT_EQ(at(img, 10, 10).a, 0);
    // The colour comes back at full strength beside its alpha, 255 with 128, and not multiplied
    // down to 128.
    EXPECT_TRUE(near(at(img, 90, 10), {0, 0, 255, 128}, 2));
    // The target is already closed, so a second end has nothing to give back and fails.
    EXPECT_FALSE(r.endTarget(img));

    eng::PixelImage screen;
    ASSERT_TRUE(d.host->readScreenshot(screen));
    EXPECT_EQ(at(screen, 187, 333), kGreen);

    std::string png = d.env.writable() + "poster.png";
    std::string jpg = d.env.writable() + "poster.jpg";
    ASSERT_TRUE(r.saveImage(img, png, eng::ImageFormat::Png));
    ASSERT_TRUE(r.saveImage(img, jpg, eng::ImageFormat::Jpeg, 95));
    auto backPng = eng::loadImageFile(png);
    auto backJpg = eng::loadImageFile(jpg);
    ASSERT_TRUE(backPng && backJpg);
    // PNG is lossless, so every byte must return, alpha included. JPEG is not, hence the tolerance
    // of 20 below.
    EXPECT_EQ(backPng->rgba, img.rgba);
    EXPECT_EQ(backJpg->width, 100);
    EXPECT_TRUE(near(at(*backJpg, 10, 40), kRed, 20));
    EXPECT_FALSE(r.saveImage(img, d.env.writable() + "no/such/dir/x.png", eng::ImageFormat::Png));
    // A target without width is refused, and as none is opened, there is none to end.
    EXPECT_FALSE(r.beginTarget({0, 10}, {}));

    // Between frames (a poster made from a timer): the last frame stays as it was.
    ASSERT_TRUE(r.beginTarget({20, 20}, kWhite));
    // The triangle fills the lower right half. Row 10 is about half way up, so x = 18 is inside it
    // and x = 2 keeps the white the target was cleared to.
    r.drawPolygon({{0, 0}, {20, 0}, {20, 20}}, kBlue, id);
    ASSERT_TRUE(r.endTarget(img));
    EXPECT_EQ(at(img, 18, 10), kBlue);
    EXPECT_EQ(at(img, 2, 10), kWhite);
    ASSERT_TRUE(d.host->readScreenshot(screen));
    EXPECT_EQ(at(screen, 187, 333), kGreen);
}

TEST(SdlRenderer, ATransitionOverlayCoversTheScene) {
    Desk d;
    ASSERT_TRUE(d.host);
    auto first = eng::Scene::create();
    first->addChild(BoxNode::create({750, 1334}, kWhite));
    d.env.director().replaceScene(first);
    // Draws the first scene before the next is asked for, so that the transition starts from a
    // scene already on show.
    d.frame();
    auto second = eng::Scene::create();
    // White like the first scene, so any darkness in the frames comes from the overlay and not
    // from the scenes.
    second->addChild(BoxNode::create({750, 1334}, kWhite));
    d.env.director().replaceScene(second, 1.f);
    // Just after the switch the new scene is almost hidden under black.
    auto img = d.frame();
    EXPECT_LT(at(img, 100, 100).r, 20);
    d.env.runFor(0.5f);
    img = d.frame();
    // Half a second and a frame or two of a one-second fade have passed. Were it even, 0.533
    // seconds would give about 136, so the tolerance allows for those extra frames.
    EXPECT_NEAR(at(img, 100, 100).r, 128, 16);
}

TEST(SdlRenderer, TheSlicesOfANineSliceBoxMeetWithoutAGap) {
    Desk d;
    ASSERT_TRUE(d.host);
    // Slice edges fall between pixels: at this place, size and scale no two of them land
    // on a whole pixel.
    auto box = eng::Scale9Sprite::create(solidImage(d.env.writable(), "white.png", 12, 12, kWhite),
                                         {4, 4, 4, 4});
    box->setContentSize({301.3f, 187.7f});
    box->setPosition({375.7f, 667.3f});
    box->setScale(1.13f);
    d.scene->addChild(box);
    const auto img = d.frame();
    // Two points in from the lower left, and about as far in from the upper right, which keeps the
    // box's own soft edge out of the count.
    const Vec2 low = d.pixel(box->convertToWorldSpace({2, 2}));
    const Vec2 high = d.pixel(box->convertToWorldSpace({299, 185}));
    // Design y grows upwards and pixel rows downwards, so the lower corner has the larger row; min
    // and max put them in order. The added and subtracted pixel drops those that are partly
    // outside.
    const int x0 = int(std::min(low.x, high.x)) + 1, x1 = int(std::max(low.x, high.x)) - 1;
    const int y0 = int(std::min(low.y, high.y)) + 1, y1 = int(std::max(low.y, high.y)) - 1;
    // An empty area would hold no wrong pixels and pass for nothing, so its width is checked
    // first.
    ASSERT_GT(x1 - x0, 100);
    EXPECT_EQ(inkIn(img, x0, y0, x1, y1, kWhite), 0) << "pixels of the box not white";
}

}  // namespace
