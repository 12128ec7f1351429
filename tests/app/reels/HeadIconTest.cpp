/*
 * Checks how head pictures get from a web address into image views. A fake transport answers each
 * address after a fixed delay, and the tests move time past those delays. A view shows a default
 * picture at first and notes the address it waits for in its "url" property; an answer is used
 * only by views still waiting for that address. The clipped icon and the path lookups are tested
 * on the same cache.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/ImageCache.h"
#include "engine/http/FakeHttp.h"
#include "engine/scene/Scene.h"
#include "support/TestEnv.h"

namespace {

using fw::tools::cacheHeadIcon;
using fw::tools::kDefaultHead;

const std::string kA = "https://img.example/head/a.png";
const std::string kB = "https://img.example/head/b.png";
const std::string kBroken = "https://img.example/head/broken.png";

class HeadIcons : public ::testing::Test {
  protected:
    HeadIcons() {
        // The delays of 0.5 and 1.5 seconds let a later request for A overtake an earlier one for
        // B. The broken address fails after 0.1, which leaves room for several tries within a
        // short run.
        http.route(kA, eng::http::FakeHttp::Reply{200, "a", {}, 0.5});
        http.route(kB, eng::http::FakeHttp::Reply{200, "b", {}, 1.5});
        http.route(kBroken, eng::http::FakeHttp::Reply{500, "", {}, 0.1});
    }
    static std::string file(const std::string& address) { return fw::cache::check(address).second; }
    static std::string shown(const eng::ImageViewPtr& v) { return v->getTextureFile(); }

    fwtest::TestEnv env;
    eng::http::FakeHttp http;
    // Declared after the transport it refers to, so it is destroyed first and the transport
    // outlives its use.
    eng::http::TransportScope scope{http};
};

TEST_F(HeadIcons, ViewsWaitingForOneAddressShareItsDownload) {
    auto one = eng::ImageView::create(), two = eng::ImageView::create();
    cacheHeadIcon(one, kA);
    cacheHeadIcon(two, kA, "own/default.png");
    EXPECT_EQ(shown(one), kDefaultHead);
    EXPECT_EQ(shown(two), "own/default.png");
    // The property names the address whose answer the view will accept; it is removed once the
    // picture has arrived.
    EXPECT_EQ(one->propOr<std::string>("url", ""), kA);
    env.runFor(1);
    EXPECT_EQ(http.countOf(kA), 1u);
    EXPECT_EQ(shown(one), file(kA));
    EXPECT_EQ(shown(two), file(kA));
    EXPECT_FALSE(one->hasProp("url"));

    // Now cached: shown at once, no download, the waiting mark cleared.
    auto three = eng::ImageView::create();
    // A mark left from an earlier request must go even when the picture comes straight from the
    // cache, or that earlier answer could still replace it.
    three->setProp("url", std::string("stale"));
    cacheHeadIcon(three, kA);
    EXPECT_EQ(shown(three), file(kA));
    EXPECT_FALSE(three->hasProp("url"));
    EXPECT_EQ(http.countOf(kA), 1u);
}

TEST_F(HeadIcons, AnOlderDownloadDoesNotOverwriteANewerRequest) {
    auto view = eng::ImageView::create();
    cacheHeadIcon(view, kB);  // arrives after 1.5 s
    cacheHeadIcon(view, kA);  // arrives after 0.5 s
    env.runFor(1);
    EXPECT_EQ(shown(view), file(kA));
    env.runFor(1);
    EXPECT_EQ(shown(view), file(kA));  // B came later but the view no longer waited for it

    auto other = eng::ImageView::create();
    // Drops the cached file so that A has to be downloaded again and is still on its way when B is
    // asked for.
    fw::cache::remove(kA);
    cacheHeadIcon(other, kA);
    cacheHeadIcon(other, kB);  // B is cached: shown at once, A's answer leaves it alone
    env.runFor(1);
    EXPECT_EQ(shown(other), file(kB));

    auto gone = eng::ImageView::create();
    fw::cache::remove(kA);
    cacheHeadIcon(gone, kA);
    // There is nothing left to compare: the answer after 0.5 seconds just has to pass without
    // touching the destroyed view.
    gone.reset();  // destroyed while waiting: skipped
    env.runFor(1);
}

TEST_F(HeadIcons, AddressesThatAreNoWebAddressesStartNoDownload) {
    for (std::optional<std::string> address :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"head.png"}, std::optional<std::string>{"ftp://x/y.png"}}) {
        auto view = eng::ImageView::create();
        // An empty default picture falls back to the standard one.
        cacheHeadIcon(view, address, "");
        EXPECT_EQ(shown(view), kDefaultHead);
    }
    // The address is good here, but without a view no download starts either; the check below
    // covers this call too.
    cacheHeadIcon(nullptr, kA);
    EXPECT_TRUE(http.requests().empty());
}

TEST_F(HeadIcons, AFailingDownloadIsTriedFourTimesAndAfreshLater) {
    auto view = eng::ImageView::create();
    cacheHeadIcon(view, kBroken);
    env.runFor(2);
    EXPECT_EQ(http.countOf(kBroken), 4u);
    EXPECT_EQ(shown(view), kDefaultHead);
    // The count of tries starts again with a new request: four more make eight.
    cacheHeadIcon(view, kBroken);
    env.runFor(2);
    EXPECT_EQ(http.countOf(kBroken), 8u);
}

TEST_F(HeadIcons, AClippedHeadIsMadeOnceAndCoversItsMask) {
    // The player's data is reached through process-wide state, so it is reset before the test and
    // again at its end.
    fw::G::resetProcessForTests();
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    fw::G::MainGame().get<fw::BaseDataMgr>().headurl = kA;
    auto icon = eng::Node::create();
    icon->setContentSize({80, 60});
    // No address at all means the player's own head, taken from headurl. An empty string, as in
    // the second call, means no picture: the default is shown and the wait is called off.
    auto first = fw::tools::cacheClippingHeadIcon(icon, std::nullopt, "common/icons.png");
    ASSERT_TRUE(first.head && first.clipNode);
    EXPECT_EQ(first.clipNode->getParent(), icon.get());
    EXPECT_EQ(first.clipNode->getPosition(), (eng::Vec2{40, 30}));
    EXPECT_EQ(first.head->getContentSize(), (eng::Size{80, 60}));
    EXPECT_EQ(first.head->propOr<std::string>("url", ""), kA);  // the player's own head
    auto again = fw::tools::cacheClippingHeadIcon(icon, "", "common/icons.png", "d.png");
    EXPECT_EQ(again.head, first.head);
    EXPECT_EQ(again.clipNode, first.clipNode);
    EXPECT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_EQ(shown(again.head), "d.png");
    // The property is still there but empty; the fallback "x" would come back if it were missing.
    EXPECT_EQ(again.head->propOr<std::string>("url", "x"), "");  // no longer waits for A

    // Wider than tall: scaled by the mask's height over the view's.
    auto mask = *first.head->prop<eng::SpritePtr>("clipModel");
    ASSERT_TRUE(mask);
    cacheHeadIcon(again.head, kA);
    env.runFor(1);
    EXPECT_EQ(shown(again.head), file(kA));
    // The view is 80 × 60, so the height is the shorter side and decides the scale. A mask 90 high
    // would give 90 / 60 = 1.5, making the view 120 × 90.
    EXPECT_FLOAT_EQ(again.head->getScale(), mask->getContentSize().height / 60);
    fw::G::resetProcessForTests();
}

TEST_F(HeadIcons, HeadPathsComeFromTheCache) {
    EXPECT_EQ(fw::tools::getHead(std::nullopt), std::nullopt);
    EXPECT_EQ(fw::tools::getHead(kA), kDefaultHead);  // not yet cached: its download starts
    // The list comes back at once, filled with defaults, and its entries are replaced in place as
    // downloads arrive, so the caller has to keep this list to see them. "none" is no web address
    // and keeps the default for good.
    auto list = fw::tools::getHeadTab({kB, "none", kA});
    EXPECT_EQ(*list, (std::vector<std::string>{kDefaultHead, kDefaultHead, kDefaultHead}));
    env.runFor(1);
    EXPECT_EQ(fw::tools::getHead(kA), file(kA));
    EXPECT_EQ((*list)[2], file(kA));
    EXPECT_EQ((*list)[0], kDefaultHead);
    // Two seconds after the start, B's delay of 1.5 has passed as well.
    env.runFor(1);
    EXPECT_EQ(*list, (std::vector<std::string>{file(kB), kDefaultHead, file(kA)}));
}

}  // namespace
