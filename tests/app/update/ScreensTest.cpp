/*
 * Exercises the pieces of the update screen without running the updater: text splitting, dotted
 * child lookup, the progress line, tip boxes, screen scaling and calls to the native bridge. The
 * screen tests share a fixture holding one screens object, feed it direct calls or emitted
 * commands, and read back texts, box counts and node positions. Progress tests call loadUI first,
 * while tip boxes are shown without it. The splitting, lookup and bridge tests need no road, and
 * the bridge test brings its own fake.
 */
#include "RoadFixture.h"
#include "app/update/GlobalHelpers.h"
#include "app/update/UpdaterPlatform.h"

namespace {

TEST(GlobalHelpers, SplitIsPlainAndKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    struct Case {
        std::string input, delimiter;
        std::optional<V> pieces;
    };
    // Delimiters are literal text, so "." and "%" match only themselves and "1|2||3" cut at "||"
    // keeps the single bar in "1|2". Empty input still gives one empty piece; an empty delimiter
    // gives nullopt.
    const Case cases[] = {
        {"a,,b", ",", V{"a", "", "b"}},  {",a", ",", V{"", "a"}},
        {"a,", ",", V{"a", ""}},         {"", ",", V{""}},
        {"abc", ",", V{"abc"}},          {"a.b", ".", V{"a", "b"}},
        {"1|2||3", "||", V{"1|2", "3"}}, {"a%b", "%", V{"a", "b"}},
        {"abc", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::split(c.input, c.delimiter), c.pieces) << c.input;
}

// Each dotted part is looked up among the direct children of the node before it. A grandchild
// named alone ("b") or a sibling used as a child ("a.c") therefore gives null.
TEST(GlobalHelpers, WalkNamesFollowDirectChildrenOnly) {
    auto root = eng::Node::create();
    auto a = eng::Node::create();
    a->setName("a");
    auto b = eng::Node::create();
    b->setName("b");
    auto c = eng::Node::create();
    c->setName("c");
    a->addChild(b);
    root->addChild(a);
    root->addChild(c);
    EXPECT_EQ(fw::getChildByWalkName(*root, "a.b"), b.get());
    EXPECT_EQ(fw::getChildByWalkName(*root, "c"), c.get());
    EXPECT_EQ(fw::getChildByWalkName(*root, "x.b"), nullptr);
    EXPECT_EQ(fw::getChildByWalkName(*root, "b"), nullptr);
    EXPECT_EQ(fw::getChildByWalkName(*root, "a.c"), nullptr);
}

class Screens : public roadtest::Road {
  protected:
    Screens() : Road(eng::platform::kAndroid, 1) {}
    fw::UpdaterScreens screens;
};

TEST_F(Screens, TheProgressLineWritesWholePercents) {
    screens.loadUI();
    EXPECT_EQ(screens.progressText(), "正在检测更新…");
    EXPECT_FALSE(screens.loadingVisible());
    screens.showLoading();
    EXPECT_TRUE(screens.loadingVisible());
    // The text drops the fraction (37.9 reads 37) while the bar keeps the exact value.
    screens.showProgress(37.9, false);
    EXPECT_EQ(screens.progressText(), "正在更新：37％");
    EXPECT_FLOAT_EQ(screens.progressPercent(), 37.9f);
    screens.showProgress(5, true);
    EXPECT_EQ(screens.progressText(), "正在下载：5％");
    // The switch is read on each write and outranks the download flag, so true no longer gives the
    // downloading text.
    fw::G::NetConfig().GAME_FOR_IOS_REVIEW = true;
    screens.showProgress(12.5, true);
    EXPECT_EQ(screens.progressText(), "正在加载：12％");
    screens.loadUIFunc();
    EXPECT_EQ(screens.progressText(), "正在连接网络…");
    screens.hideLoading(false);
    EXPECT_FALSE(screens.loadingVisible());
}

TEST_F(Screens, UpdateCommandsDriveTheProgressLine) {
    screens.loadUI();
    struct Case {
        std::string cmd;
        eng::Json arg;
        std::string text;
    };
    // The cases run in order on one screen: "checked" expects the text that "progress" left. That
    // command takes a fraction, 0.379 becoming 37, whereas "updateApk" carries whole percents as
    // text.
    const Case cases[] = {
        {"progress", 0.379, "正在更新：37％"},
        {"checked", 1, "正在更新：37％"},
        {"updateApk", "begin", "开始下载..."},
        {"updateApk", "error", "请检查是否开启存储权限..."},
        {"updateApk", "md5Error", "md5检验出错..."},
        {"updateApk", "42", "正在下载：42％"},
        {"updateApk", "end", "下载完毕..."},
    };
    // A nested file makes the directory non-empty, so clearing it has to be recursive.
    writeFile(up() + "res/a.txt", "x");
    for (const auto& c : cases) {
        screens.emit(c.cmd, c.arg);
        EXPECT_EQ(screens.progressText(), c.text) << c.cmd << " " << c.arg;
    }
    // The end of a whole-package download clears the update directory.
    EXPECT_FALSE(exists(up()));
    screens.removeEventListener();
    screens.emit("updateApk", "begin");
    EXPECT_EQ(screens.progressText(), "下载完毕...");
}

TEST_F(Screens, TipBoxesStackAndOkRunsAfterRemoval) {
    int oks = 0;
    screens.popTipMsgBox("first", [&] { ++oks; });
    screens.popTipMsgBox("second");
    EXPECT_EQ(screens.boxCount(), 2u);
    EXPECT_EQ(screens.boxText(*screens.lastBox()), "second");
    screens.pressOk(*screens.lastBox());
    EXPECT_EQ(screens.boxCount(), 1u);
    EXPECT_EQ(oks, 0);
    // Boxes are children of the running scene and pressing OK removes one, so the loop must break
    // before stepping on through a changed list.
    for (const auto& n : env.director().getRunningScene()->getChildren()) {
        if (screens.boxText(*n) == "first") {
            screens.pressOk(*n);
            break;
        }
    }
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(screens.boxCount(), 0u);
}

TEST_F(Screens, TheTipBoxGrowsWithItsTextFromALeastHeight) {
    screens.popTipMsgBox("短");
    // 292 is the height around the text and 200 the least text height, so a one-character tip
    // gives 492.
    EXPECT_FLOAT_EQ(screens.lastBox()->getContentSize().height, 200 + 292);
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "当前网络异常，请检查当前网络是否正常？";
    screens.popTipMsgBox(longText);
    eng::Node& box = *screens.lastBox();
    auto* label = box.getChildByName("tipText");
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getContentSize().height, 200);
    EXPECT_LE(label->getContentSize().width, 594);
    EXPECT_FLOAT_EQ(box.getContentSize().height, label->getContentSize().height + 292);
    // Both boxes keep the layout's width and sit in the middle of the window.
    EXPECT_FLOAT_EQ(box.getContentSize().width, 660);
    EXPECT_EQ(box.getPosition(), (eng::Vec2{375, 667}));
}

// Once a tall frame has fixed the width at 750, the same object keeps it: a 1000 by 1334 frame
// then gives a height of 1334 * 750 / 1000 = 1000.5. A fresh object has no such memory and gets
// 1334 for that frame.
TEST_F(Screens, AFixedWidthNeverTurnsBack) {
    env.director().setFrameSize({750, 1600});
    screens.applyDesignResolution();
    EXPECT_EQ(env.director().getDesignResolutionSize().width, 750);
    EXPECT_EQ(env.director().getDesignResolutionSize().height, 1600);
    env.director().setFrameSize({1000, 1334});
    screens.applyDesignResolution();
    EXPECT_EQ(env.director().getDesignResolutionSize().width, 750);
    EXPECT_FLOAT_EQ(env.director().getDesignResolutionSize().height, 1334 * 750.f / 1000);
    fw::UpdaterScreens fresh;
    fresh.applyDesignResolution();
    EXPECT_EQ(env.director().getDesignResolutionSize().height, 1334);
}

TEST_F(Screens, ATallIphoneKeepsABandAtTheTop) {
    eng::platform::TargetScope iphone(eng::platform::kIPhone);
    env.director().setFrameSize({750, 1700});
    // The resolution is set before loadUI because the layout depends on the window height. At a
    // height of 1700 the screen centres at 820 and the band sits at 1640.
    screens.applyDesignResolution();
    screens.loadUI();
    eng::Size win = env.director().getWinSize();
    ASSERT_GT(win.height / win.width, 2.1f);
    EXPECT_FLOAT_EQ(screens.updateScreen()->getPosition().y, (win.height - 60) / 2);
    auto* band = env.director().getRunningScene()->getChildByName("topBand");
    ASSERT_NE(band, nullptr);
    EXPECT_FLOAT_EQ(band->getPosition().y, win.height - 60);
}

}  // namespace

namespace {

TEST(UpdaterPlatform, AdvertIdsReachEachPlatformInItsForm) {
    eng::FakeBridge bridge;
    eng::BridgeScope scope(bridge);
    {
        eng::platform::TargetScope desktop(eng::platform::kWindows);
        fw::UpdaterPlatform::InitAds(1, "2", 3);
        EXPECT_TRUE(bridge.calls().empty());
    }
    {
        eng::platform::TargetScope android(eng::platform::kAndroid);
        fw::UpdaterPlatform::InitAds(1, "2", 3);
        ASSERT_EQ(bridge.calls().size(), 1u);
        EXPECT_EQ(bridge.calls()[0].method, "vellInitAds");
        // Android receives the ids as JSON text in its first argument, iOS as the object itself.
        // In both, the first id turns into a string and the third stays a number.
        EXPECT_EQ(eng::Json::parse(bridge.calls()[0].args[0].get<std::string>()),
                  eng::Json::parse(R"({"csj": "1", "gdt": "2", "ks": 3})"));
    }
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    fw::UpdaterPlatform::InitAds(1, "2", 3);
    EXPECT_EQ(bridge.calls().back().args, eng::Json::parse(R"({"csj": "1", "gdt": "2", "ks": 3})"));
    // Only web addresses leave the app.
    EXPECT_FALSE(fw::UpdaterPlatform::openUrl("javascript:alert(1)"));
    EXPECT_FALSE(fw::UpdaterPlatform::openUrl("file:///etc/passwd"));
    EXPECT_TRUE(fw::UpdaterPlatform::openUrl("https://www.fernwhistle.example/app"));
    // Comparing the whole list shows that the refused addresses did not reach the bridge, beyond
    // returning false.
    EXPECT_EQ(bridge.opened, std::vector<std::string>{"https://www.fernwhistle.example/app"});
}

}  // namespace
