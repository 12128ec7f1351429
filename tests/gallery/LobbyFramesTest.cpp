// The lobby's own animations (the characters, the balloons, the looping buttons) drawn in
// parts: now and then the frame drawn from what changed is compared, pixel for pixel, with
// the same frame drawn whole, and most frames draw only a part.
#include <gtest/gtest.h>

#include <string>

#include "engine/desktop/SdlRenderer.h"
#include "gallery/Stage.h"
#include "support/TestImages.h"

namespace {

using fwtest::firstDifference;

TEST(LobbyFrames, DrawnInPartsTheyAreTheFramesDrawnWhole) {
    gallery::Stage stage({375, 667, true, false, true});
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    auto& renderer = dynamic_cast<eng::SdlRenderer&>(stage.host().renderer());
    int partial = 0, frames = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        for (int f = 0; f < 6; ++f) {
            stage.runFrames(1);
            const auto& work = renderer.lastFrame();
            partial += work.tilesDrawn < work.tiles ? 1 : 0;
            ++frames;
        }
        eng::PixelImage drawn, whole;
        ASSERT_TRUE(stage.readScreenshot(drawn));
        renderer.redrawLastFrame();
        ASSERT_TRUE(stage.readScreenshot(whole));
        EXPECT_EQ(firstDifference(drawn, whole), "same");
    }
    EXPECT_GT(partial, frames * 9 / 10);
}

}  // namespace
