/*
 * Checks two progress bars, one filling upward and one to the right, by recording what their
 * sprites would draw. A percentage goes in through setPercent, is measured against the maximum,
 * and comes out as the part of the picture that is drawn or, for the rightward bar with its effect
 * on, as a fraction given to a pixel program. Refused pictures, maximums and shader texts must
 * leave the bar as it was. The fixture's picture is 200 x 100, from which the expected rectangles
 * follow.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/widgets/ProgressBarEx.h"
#include "app/widgets/ProgressBarUp.h"
#include "engine/ui/UiTestSupport.h"
#include "support/TestImages.h"

namespace {

using eng::Json;
using fw::ProgressBarEx;
using fw::ProgressBarUp;

class ProgressBarTest : public uitest::UiTest {
  protected:
    ProgressBarTest() {
        env.files().setSearchPaths({env.writable(), "res/"});
        fwtest::writePng(env.writable(), "bar.png", 200, 100);
    }

    // What the sprite draws: nothing, or one image.
    std::optional<eng::ImageDraw> drawn(eng::Sprite& sprite) {
        // A fresh recorder for each call, so only this one draw is seen. An empty result means the
        // sprite drew no image at all, which is how a bar at 0 is recognised.
        uitest::RecordingRenderer r;
        sprite.draw(r, {});
        if (r.images.empty()) return std::nullopt;
        return r.images.back().draw;
    }
};

TEST_F(ProgressBarTest, ValuesAreClampedNumericTextCountsAndOtherValuesAreZero) {
    auto up = ProgressBarUp::create("bar.png");
    auto ex = ProgressBarEx::create("bar.png", std::nullopt, false);
    struct Case {
        Json value;
        double shown;
    };
    // Text is read as a number with surrounding spaces allowed, so " 12.5 " counts. The same two
    // bars go through all cases, so "abc" must really set 0 and not merely leave the 12.5 from the
    // case before.
    const Case cases[] = {{150, 100}, {-5, 0},      {"40", 40},           {" 12.5 ", 12.5},
                          {"abc", 0}, {nullptr, 0}, {Json::array({1}), 0}};
    for (const auto& c : cases) {
        up->setPercent(c.value);
        ex->setPercent(c.value);
        EXPECT_EQ(up->getPercent(), c.shown) << c.value.dump();
        EXPECT_EQ(ex->getPercent(), c.shown) << c.value.dump();
    }
    // At creation a maximum of 0 or less is replaced by 100, whereas setMaxPercent throws for it,
    // as a later test shows.
    EXPECT_EQ(ProgressBarUp::create("bar.png", ProgressBarUp::Mode::LOCAL, 0)->getMaxPercent(),
              100);
    EXPECT_EQ(ProgressBarEx::create("bar.png", -3, false)->getMaxPercent(), 100);
}

TEST_F(ProgressBarTest, TheUpwardBarShowsTheLowerPartOfThePictureInItsPlace) {
    auto up = ProgressBarUp::create("bar.png");
    auto sprite = up->getSprite();
    EXPECT_FALSE(drawn(*sprite));  // starts at 0: nothing

    up->setPercent(50);
    auto d = drawn(*sprite);
    ASSERT_TRUE(d);
    // Half of 100 rows is 50, and the lower half begins at row 100 - 50 = 50. As the bar grows,
    // the source rectangle therefore starts higher up in the picture, while the drawn part keeps
    // its foot at offset 0.
    EXPECT_EQ(d->source, (eng::Rect{0, 50, 200, 50}));  // rows run from the top
    EXPECT_EQ(d->offset, (eng::Vec2{0, 0}));            // standing on the bottom edge
    EXPECT_EQ(d->size, (eng::Size{200, 50}));
    // The content size stays that of the whole picture, so anything placed relative to the bar
    // does not move as it fills.
    EXPECT_EQ(sprite->getContentSize(), (eng::Size{200, 100}));

    up->setPercent(150);
    EXPECT_EQ(drawn(*sprite)->source, (eng::Rect{0, 0, 200, 100}));
    up->setPercent(-5);
    EXPECT_FALSE(drawn(*sprite));
}

TEST_F(ProgressBarTest, TheRightwardBarShowsTheLeftPartAndKeepsItsSize) {
    auto ex = ProgressBarEx::create("bar.png", std::nullopt, false);
    auto sprite = ex->getSprite();
    ex->setPercent(25);
    auto d = drawn(*sprite);
    ASSERT_TRUE(d);
    // A quarter of the width of 200 is 50, counted from the left edge, at full height.
    EXPECT_EQ(d->source, (eng::Rect{0, 0, 50, 100}));
    EXPECT_EQ(d->offset, (eng::Vec2{0, 0}));
    EXPECT_EQ(d->size, (eng::Size{50, 100}));
    EXPECT_EQ(sprite->getContentSize(), (eng::Size{200, 100}));
    ex->setPercent(0);
    EXPECT_FALSE(drawn(*sprite));
}

TEST_F(ProgressBarTest, ANewMaximumRedrawsTheKeptValueAndZeroIsRefused) {
    auto up = ProgressBarUp::create("bar.png");
    auto ex = ProgressBarEx::create("bar.png", std::nullopt, false);
    up->setPercent(100);
    ex->setPercent(100);
    // The value of 100 is kept but is now only half of 200, so the bars are redrawn at 50 of 100
    // rows and 100 of 200 columns without another setPercent.
    up->setMaxPercent(200);
    ex->setMaxPercent(200);
    EXPECT_EQ(up->getPercent(), 100);
    EXPECT_EQ(drawn(*up->getSprite())->size, (eng::Size{200, 50}));
    EXPECT_EQ(drawn(*ex->getSprite())->size, (eng::Size{100, 100}));

    for (fw::ProgressBarBase* bar : {static_cast<fw::ProgressBarBase*>(up.get()),
                                     static_cast<fw::ProgressBarBase*>(ex.get())}) {
        try {
            bar->setMaxPercent(0);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Error: maxPercent <= 0");
        }
        // The refusal comes before anything is stored, so the maximum of 200 set above is still in
        // force.
        EXPECT_EQ(bar->getMaxPercent(), 200);
    }
    up->setMaxPercent(50);  // a value above the maximum shows full
    EXPECT_EQ(drawn(*up->getSprite())->size, (eng::Size{200, 100}));
}

TEST_F(ProgressBarTest, PicturesComeFromFilesOrLoadedFramesAndALayoutSpriteBecomesTheBar) {
    // The sheet is written as .json and loaded under the name .plist. Its frame "half.png" covers
    // the left half of bar.png and exists only as a frame, while "other.png" exists only as a
    // file, so the two loads below reach both sources.
    write("sheet.json",
          R"({"texture": "bar.png", "frames": {"half.png": {"rect": [0, 0, 100, 100]}}})");
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    fwtest::writePng(env.writable(), "other.png", 40, 40);

    auto sprite = eng::Sprite::create("other.png");
    scene->addChild(sprite);
    auto up = ProgressBarUp::create(sprite);
    EXPECT_EQ(up->getSprite(), sprite);
    EXPECT_EQ(ProgressBarUp::of(*sprite), up);
    up->setPercent(100);
    up->loadTextureEx(std::string("half.png"));
    EXPECT_EQ(drawn(*sprite)->source, (eng::Rect{0, 0, 100, 100}));
    up->loadTextureEx(std::string("other.png"));
    EXPECT_EQ(drawn(*sprite)->source, (eng::Rect{0, 0, 40, 40}));
    EXPECT_EQ(sprite->getParent(), scene.get());

    // An unknown frame, an empty name and a missing file all give the same error. None of them may
    // touch the picture already shown, which the rectangle checked after the loop confirms.
    for (auto load : std::initializer_list<std::function<void()>>{
             [&] { up->setSpriteFrame("no-such-frame"); }, [&] { up->setTexture(""); },
             [&] { up->setTexture("no-such-file.png"); }}) {
        try {
            load();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Error: invalid image");
        }
    }
    EXPECT_EQ(drawn(*sprite)->source, (eng::Rect{0, 0, 40, 40}));
}

TEST_F(ProgressBarTest, ThePixelProgramGetsTheFractionAndItsFailuresLeaveTheBarAsItWas) {
    auto ex = ProgressBarEx::create("bar.png");
    ASSERT_TRUE(ex->isEffect());
    auto state = ex->getProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(ex->getSprite()->getProgramState(), state);
    ex->setPercent(40);
    // The program gets a fraction of the maximum and not the percentage: 40 / 100 = 0.4.
    EXPECT_FLOAT_EQ(std::get<float>(*state->getUniform("f_percent")), 0.4f);
    ex->setEffect(false);
    EXPECT_EQ(ex->getSprite()->getProgramState(), nullptr);

    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : {Case{"", "无效像素着色器：shaders/progressbar.glsl"},
                          Case{"void nothing() {}", "着色器编译失败：shaders/progressbar.glsl"}}) {
        // The compiled program is cached by file name, so without this the text written on the
        // next line would not be read. The writable folder comes before res/ in the search paths,
        // which lets the written file stand in front of the real one.
        eng::ProgramCache::getInstance().removeProgram(ProgressBarEx::kShaderFile);
        write("shaders/progressbar.glsl", c.text);
        auto bar = ProgressBarEx::create("bar.png", std::nullopt, false);
        try {
            // The bar was created without its effect, so the failure happens here, inside the try,
            // and the checks below can show that the effect stayed off and no state was attached.
            bar->setEffect(true);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_FALSE(bar->isEffect());
        EXPECT_EQ(bar->getSprite()->getProgramState(), nullptr);
    }
    // Leaves no program built from the test's texts behind for whatever runs next.
    eng::ProgramCache::getInstance().removeProgram(ProgressBarEx::kShaderFile);
}

}  // namespace
