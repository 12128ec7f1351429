// Decoded images held to a budget: what no frame drew for longest goes first, what the last
// frame drew stays, and a released image is decoded again, as it was, when it is drawn again.
// Images kept at the size the window shows them, and whole where that would spoil them.
#include <SDL.h>
#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "engine/desktop/ImageShrink.h"
#include "engine/desktop/RendererChoice.h"
#include "engine/desktop/SdlRenderer.h"

namespace {

using namespace dtest;

// Whole images are what gets counted here: the tests using this unit draw at 200 or 300 design
// points, too large for a half-size copy.
constexpr std::size_t kImageBytes = 64 * 64 * 4;

// The cast to a reference throws when the renderer is of another kind, so a wrong setup fails here
// and not on a null pointer later.
eng::TextureCache& textures(Desk& d) {
    return dynamic_cast<eng::SdlRenderer&>(d.host->renderer()).textures();
}

// Every image has its own colour, so the pixel at the sprite's centre tells which image a frame
// really drew.
TEST(TextureCache, PastTheBudgetTheLeastRecentlyDrawnImagesAreReleasedAndComeBackAsTheyWere) {
    Desk d;
    ASSERT_TRUE(d.host);
    textures(d).setBudget(3 * kImageBytes);
    const Color4B colours[] = {{200, 0, 0, 255},
                               {0, 200, 0, 255},
                               {0, 0, 200, 255},
                               {200, 200, 0, 255},
                               {0, 200, 200, 255}};
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back(
            solidImage(d.env.writable(), "img" + std::to_string(i) + ".png", 64, 64, colours[i]));
    }
    // One sprite changes its texture between frames, so each frame draws a single image and the
    // others count only as leftovers of earlier frames.
    auto sprite = ImageNode::create(files[0], {300, 300});
    sprite->setPosition({375, 667});
    d.scene->addChild(sprite);
    for (int i = 0; i < 5; ++i) {
        sprite->image.texture = files[i];
        EXPECT_TRUE(near(at(d.frame(), d.pixel({375, 667})), colours[i]));
        // The total grows by one image per frame up to the budget: 1, 2, 3, 3, 3 images.
        EXPECT_EQ(textures(d).bytes(), std::min(i + 1, 3) * kImageBytes) << i;
    }
    // The first ones went; drawn again, the first is decoded again.
    sprite->image.texture = files[0];
    EXPECT_TRUE(near(at(d.frame(), d.pixel({375, 667})), colours[0]));
    // The loop ended with images 2, 3 and 4 held; drawing image 0 pushes out 2, the one drawn
    // longest ago, and the total stays at three.
    EXPECT_EQ(textures(d).bytes(), 3 * kImageBytes);
    // The most recently drawn stayed: the last one drawn before the first comes back as
    // it was without being decoded again.
    const std::uint64_t kept = textures(d).stamp(files[4]);
    sprite->image.texture = files[4];
    EXPECT_TRUE(near(at(d.frame(), d.pixel({375, 667})), colours[4]));
    EXPECT_EQ(textures(d).stamp(files[4]), kept);
}

TEST(TextureCache, WhatTheLastFrameDrewStaysEvenPastTheBudget) {
    Desk d;
    ASSERT_TRUE(d.host);
    // One byte is less than either image, so whatever is still held is held because the last frame
    // drew it.
    textures(d).setBudget(1);
    auto left = ImageNode::create(solidImage(d.env.writable(), "l.png", 64, 64, {250, 0, 0, 255}),
                                  {200, 200});
    left->setPosition({200, 667});
    auto right = ImageNode::create(solidImage(d.env.writable(), "r.png", 64, 64, {0, 0, 250, 255}),
                                   {200, 200});
    right->setPosition({550, 667});
    d.scene->addChild(left);
    d.scene->addChild(right);
    // The later rounds show that images kept past the budget survive from one frame to the next.
    for (int i = 0; i < 3; ++i) {
        auto img = d.frame();
        EXPECT_EQ(textures(d).bytes(), 2 * kImageBytes);
        EXPECT_EQ(textures(d).drawnBytes(), 2 * kImageBytes);
        EXPECT_TRUE(near(at(img, d.pixel({200, 667})), {250, 0, 0, 255}));
        EXPECT_TRUE(near(at(img, d.pixel({550, 667})), {0, 0, 250, 255}));
    }
    // Off the screen, they go.
    left->setVisible(false);
    right->setVisible(false);
    d.frame();
    // Neither image was drawn in this frame, so nothing exempts them from the one-byte budget.
    EXPECT_EQ(textures(d).bytes(), 0u);
}

// The window shows the 750 × 1334 design at 375 × 667: half a pixel per design point.
TEST(TextureCache, ImagesAreKeptAtTheWindowsScaleUnlessAPartOrAStretchNeedsThemWhole) {
    struct Case {
        const char* what;
        Rect part;   // of the 64 × 64 file; empty: all of it
        Size drawn;  // design points
        int kept;    // side of the texture
    };
    // At half scale 64 points need 32 pixels. 80 points need 40, which is 32 stretched by exactly
    // a quarter and still allowed; 128 points need 64, so the file stays whole. A part 32 wide
    // starts and ends on whole pixels of the copy (0 and 16), while one 33 wide would end at 16.5.
    const Case cases[] = {
        {"drawn at its design size", {}, {64, 64}, 32},
        {"grown a quarter", {}, {80, 80}, 32},
        {"smaller", {}, {40, 40}, 32},
        {"stretched past a quarter", {}, {128, 128}, 64},
        {"a part on whole pixels of the smaller copy", {{0, 0}, {32, 64}}, {32, 64}, 32},
        {"a part between them", {{0, 0}, {33, 64}}, {33, 64}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        ASSERT_TRUE(d.host);
        const Color4B green{20, 200, 60, 255};
        auto sprite =
            ImageNode::create(solidImage(d.env.writable(), "g.png", 64, 64, green), c.drawn);
        sprite->image.source = c.part;
        sprite->setPosition({375, 667});
        d.scene->addChild(sprite);
        auto img = d.frame();
        EXPECT_TRUE(near(at(img, d.pixel({375, 667})), green));
        const eng::TextureCache::Image* kept = textures(d).loaded(sprite->image.texture);
        ASSERT_NE(kept, nullptr);
        // The width still reports the file's own size even when the texture is smaller; only the
        // pixel width shows the shrinking.
        EXPECT_EQ(kept->width, 64);
        EXPECT_EQ(kept->pixelWidth, c.kept);
        // The budget is charged for the copy held, not for the file: 32 · 32 · 4 = 4096 bytes
        // against 16384 for a whole one.
        EXPECT_EQ(textures(d).bytes(), static_cast<std::size_t>(c.kept) * c.kept * 4);
    }
}

TEST(ImageShrink, TransparentPixelsLendNoColourAndOpaqueOnesKeepTheirs) {
    struct Case {
        const char* what;
        Color4B pixels[4];  // 2 × 2
        Color4B mean;       // the one pixel they shrink to
    };
    // Colours are averaged by weight of alpha. One opaque red among three clear pixels keeps red
    // at 255, and alpha becomes 255 / 4, about 64. With equal alphas it is the plain mean: (200 +
    // 0 + 0 + 200) / 4 = 100. With no alpha at all the result is zero, whatever colour the clear
    // pixels hold.
    const Case cases[] = {
        {"one red pixel among clear green ones",
         {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 255, 0, 0}, {0, 255, 0, 0}},
         {255, 0, 0, 64}},
        {"opaque",
         {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 200, 255}},
         {100, 100, 100, 255}},
        {"clear", {{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(src, nullptr);
        for (int i = 0; i < 4; ++i) {
            // Rows are found through the pitch because a surface may pad them. Pixel 3, for
            // example, is row 1, column 1. The RGBA32 format fixes the order of the bytes in
            // memory, so they can be written one by one on any machine.
            auto* px = static_cast<std::uint8_t*>(src->pixels) + (i / 2) * src->pitch + (i % 2) * 4;
            const Color4B& p = c.pixels[i];
            px[0] = p.r, px[1] = p.g, px[2] = p.b, px[3] = p.a;
        }
        SDL_Surface* out = eng::shrinkImage(src, 1, 1);
        ASSERT_NE(out, nullptr);
        const auto* px = static_cast<const std::uint8_t*>(out->pixels);
        const Color4B got{px[0], px[1], px[2], px[3]};
        // The tolerance of 2 leaves room for rounding.
        EXPECT_TRUE(near(got, c.mean, 2)) << got;
        SDL_FreeSurface(out);
        SDL_FreeSurface(src);
    }
}

TEST(RendererChoice, OpenGlRenderersThatDrawOnTheCpuAreKnownByName) {
    // The word LLVM alone must not decide: it stands in the first name, which draws on the CPU,
    // and in the last, which does not.
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49)", false},
    };
    for (const auto& [name, cpu] : names) {
        EXPECT_EQ(eng::RendererChoice::namesCpuRenderer(name), cpu) << name;
    }
}

}  // namespace
