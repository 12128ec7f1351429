/*
 * Checks hit testing by pixel at two levels: the engine's tester, asked in image coordinates, and
 * the app's listeners, which judge world touches on a node. A touch that the shape refuses shows
 * itself by reaching a counter beneath the node or by being absent from a log of phases. Both
 * levels use the same small image, whose alpha differs by quarter.
 */
#include "PopupFixture.h"
#include "app/tools/HitTest.h"
#include "engine/ui/ImageHitTest.h"

namespace {

using Phase = fw::HitTest::Phase;

class HitTestTest : public popuptest::PopupFixture {
  protected:
    // A node showing the corner image unscaled, its bottom-left corner at (100, 100).
    eng::NodePtr imageNode() {
        auto node = eng::Node::create();
        node->setContentSize({16, 16});
        node->setPosition(100, 100);
        scene->addChild(node, 1);
        return node;
    }
    // World points over the image's top-left (opaque) and bottom (transparent) quarters.
    static constexpr eng::Vec2 kOpaque{102, 114};
    // Local y runs up while image rows run down: kOpaque is local (2, 14), row 16 - 14 = 2, and
    // kClear is local (2, 2), row 14, below the opaque top half.
    static constexpr eng::Vec2 kClear{102, 102};
};

TEST_F(HitTestTest, TheTesterAnswersOpaquePixelsFromTheTopLeftAboveItsThreshold) {
    auto tester = eng::HitTest::loadFile("hit/corner.png");
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->getWidth(), 16);
    struct Case {
        float x, y;
        int threshold;
        bool opaque;
    };
    // Alpha 40 passes thresholds 0 and 38 but not 40, so the comparison is strict. The edges are
    // half open: 15.9 is inside and 16 outside. -0.5 must be refused before it is cut to an
    // integer, which would make it column 0.
    for (const Case& c : {Case{2, 2, 0, true}, Case{2, 12, 0, false}, Case{12, 2, 0, true},
                          Case{12, 2, 38, true}, Case{12, 2, 40, false}, Case{15.9f, 7.9f, 0, true},
                          Case{16, 2, 0, false}, Case{-0.5f, 2, 0, false}}) {
        auto t = eng::HitTest::loadFile("hit/corner.png", c.threshold);
        EXPECT_EQ((*t)(c.x, c.y), c.opaque) << c.x << "," << c.y << " above " << c.threshold;
    }
    // A file that is not there and data that cannot be decoded both give null, so a caller has to
    // check before asking the tester.
    EXPECT_EQ(eng::HitTest::loadFile("hit/none.png"), nullptr);
    EXPECT_EQ(eng::HitTest::loadData("\x89PNG\r\n\x1a\n broken"), nullptr);
}

TEST_F(HitTestTest, OnlyTouchesOnOpaquePixelsOfAnEnabledNodeAreTakenTheRestReachBeneath) {
    int beneath = 0;
    counter({108, 108}, beneath);
    auto node = imageNode();
    auto tester = fw::HitTest::imageHitTest(*node, {"hit/corner.png", "", 38});
    ASSERT_NE(tester, nullptr);

    tap(kOpaque);  // near the node's top: the image's top row
    EXPECT_EQ(beneath, 0);
    tap(kClear);
    EXPECT_EQ(beneath, 1);

    auto parent = eng::Widget::create();
    scene->addChild(parent, 2);
    node->removeFromParentAndCleanup(false);
    parent->addChild(node);
    // The node itself stays enabled here; a disabled widget above it is enough to make the
    // listener let an opaque touch go.
    parent->setEnabled(false);
    tap(kOpaque);
    EXPECT_EQ(beneath, 2);
    parent->setEnabled(true);
    // The parent is enabled again, so the node's own invisibility is what lets this touch through.
    node->setVisible(false);
    tap(kOpaque);
    EXPECT_EQ(beneath, 3);
}

TEST_F(HitTestTest, TheExtendedListenerReportsAReleaseOffTheShapeAsCancelled) {
    std::vector<Phase> phases;
    std::vector<bool> withPoint;
    // Captured by reference, so the test can change the callback's answer between touches.
    bool claim = true;
    auto node = imageNode();
    fw::HitTest::imageHitTestEx(
        *node,
        [&](eng::Node&, Phase phase, std::optional<eng::Vec2> p, const fw::HitTest::Tester& t) {
            phases.push_back(phase);
            withPoint.push_back(p.has_value() && t != nullptr);
            return claim;
        },
        {"hit/corner.png", "", 0});

    // A touch claimed on an opaque pixel is followed off the shape: the move is still reported,
    // but the release there comes as CANCELED. The tap after it ends on the shape and gives ENDED.
    events().touchBegan(0, kOpaque);
    events().touchMoved(0, kClear);
    events().touchEnded(0, kClear);
    tap(kOpaque);
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::MOVED, Phase::CANCELED, Phase::BEGAN,
                                          Phase::ENDED}));
    EXPECT_EQ(withPoint, std::vector<bool>(5, true));

    phases.clear();
    tap(kClear);  // fails the test: the callback is not asked
    claim = false;
    tap(kOpaque);  // refused on BEGAN: nothing more is reported
    events().touchBegan(0, kOpaque);
    events().cancelAllTouches();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::BEGAN}));

    claim = true;
    phases.clear();
    withPoint.clear();
    events().touchBegan(0, kOpaque);
    events().cancelAllTouches();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
    // A cancel from outside comes without the point and tester pair, so a callback must not count
    // on both in CANCELED.
    EXPECT_EQ(withPoint, (std::vector<bool>{true, false}));
}

}  // namespace
