// Decoded images held to a budget: what no frame drew for longest goes first, what the last
// frame drew stays, and a released image is decoded again, as it was, when it is drawn again.
#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "engine/desktop/RendererChoice.h"
#include "engine/desktop/SdlRenderer.h"

namespace {

using namespace dtest;

constexpr std::size_t kImageBytes = 64 * 64 * 4;

eng::TextureCache& textures(Desk& d) {
    return dynamic_cast<eng::SdlRenderer&>(d.host->renderer()).textures();
}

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
    auto sprite = ImageNode::create(files[0], {300, 300});
    sprite->setPosition({375, 667});
    d.scene->addChild(sprite);
    for (int i = 0; i < 5; ++i) {
        sprite->image.texture = files[i];
        EXPECT_TRUE(near(at(d.frame(), d.pixel({375, 667})), colours[i]));
        EXPECT_EQ(textures(d).bytes(), std::min(i + 1, 3) * kImageBytes) << i;
    }
    // The first ones went; drawn again, the first is decoded again.
    sprite->image.texture = files[0];
    EXPECT_TRUE(near(at(d.frame(), d.pixel({375, 667})), colours[0]));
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
    textures(d).setBudget(1);
    auto left = ImageNode::create(solidImage(d.env.writable(), "l.png", 64, 64, {250, 0, 0, 255}),
                                  {200, 200});
    left->setPosition({200, 667});
    auto right = ImageNode::create(solidImage(d.env.writable(), "r.png", 64, 64, {0, 0, 250, 255}),
                                   {200, 200});
    right->setPosition({550, 667});
    d.scene->addChild(left);
    d.scene->addChild(right);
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
    EXPECT_EQ(textures(d).bytes(), 0u);
}

TEST(RendererChoice, OpenGlRenderersThatDrawOnTheCpuAreKnownByName) {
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
