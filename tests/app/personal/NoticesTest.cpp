// The share prompt, the rating request, the promotion, the video hint, the announcement and
// the message board's notice.
#include "PersonalFixture.h"
#include "app/lobby/popui/AdvertLayer.h"
#include "app/lobby/popui/AppStoreScoreUi.h"
#include "app/lobby/popui/HintAdsView.h"
#include "app/lobby/popui/PersonalEvents.h"
#include "app/lobby/popui/PopGongGaoUi.h"
#include "app/lobby/popui/ShareUi.h"
#include "app/lobby/popui/popLiuyanNotice.h"
#include "app/manager/LocalSettings.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/ScrollView.h"
#include "support/BusTap.h"

namespace personaltest {
namespace {

// Opens the lobby's prompts one by one and checks where they appear, what they ask of the platform
// and how often they report their end. The fake bridge records WeChat launches and opened
// addresses, while callbacks and bus taps count what a prompt tells the rest of the client. Some
// prompts come from their own PopUi, which may return nullptr, and the others are opened by path
// through the fixture. Handlers are called directly, so no touch or real video is involved.
class Notices : public PersonalFixture {
  protected:
    eng::FakeBridge bridge;
    eng::BridgeScope scope{bridge};
};

TEST_F(Notices, BothShareButtonsOpenWeChatAndTakeThePromptAway) {
    eng::platform::TargetScope phone(eng::platform::kAndroid);
    for (const char* button : {"Button_wx", "Button_qq"}) {
        // Without arguments the prompt goes onto the running scene, at its own depth and raised
        // above the visible centre by kRaise.
        fw::ViewPtr prompt = fw::ShareUi::PopUi();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->getParent(), scene.get());
        EXPECT_EQ(prompt->getLocalZOrder(), fw::ShareUi::kDepth);
        const eng::Vec2 centre = eng::visibleCentre();
        EXPECT_FLOAT_EQ(prompt->getPositionY(), centre.y + fw::ShareUi::kRaise);
        static_cast<fw::ShareUi&>(*prompt).onShare();
        EXPECT_EQ(prompt->getParent(), nullptr) << button;
    }
    // One launch for each of the two rounds.
    EXPECT_EQ(bridge.count("openWeChat"), 2u);

    // Above its opener, where the opener says.
    auto host = eng::Node::create();
    scene->addChild(host);
    // With a host and a position given, the position is used as it is and kRaise is not added.
    fw::ViewPtr over = fw::ShareUi::PopUi(host.get(), eng::Vec2{0, 0});
    EXPECT_EQ(over->getParent(), host.get());
    EXPECT_EQ(over->getPosition(), (eng::Vec2{0, 0}));
}

TEST_F(Notices, TheRatingRequestShowsOncePerPlayerAndOnlyOnIos) {
    // The two refused calls must not leave the shown mark behind, or the first call on iOS would
    // also return nullptr.
    EXPECT_EQ(fw::AppStoreScoreUi::PopUi(), nullptr) << "not on the desktop";
    {
        eng::platform::TargetScope android(eng::platform::kAndroid);
        EXPECT_EQ(fw::AppStoreScoreUi::PopUi(), nullptr);
    }
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    fw::ViewPtr first = fw::AppStoreScoreUi::PopUi();
    ASSERT_NE(first, nullptr);
    // The mark is set when the request is shown, not when the player rates, so a player who
    // ignores it is not asked again.
    EXPECT_TRUE(fw::G::LocalData().getIsOpenAppStoreNotice().value_or(false));
    EXPECT_FALSE(fw::G::LocalData().isChanged()) << "the mark is written at once";
    // The request is refused because of the mark, even though onRate has not been called yet.
    EXPECT_EQ(fw::AppStoreScoreUi::PopUi(), nullptr);
    static_cast<fw::AppStoreScoreUi&>(*first).onRate();
    EXPECT_EQ(bridge.opened,
              std::vector<std::string>{fw::G::NetConfig().settings.appStoreReviewUrl});
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(Notices, ThePromotionCallsItsCloseCallbackOnceAndItsInviteGoesToTheLobby) {
    auto* promo = open<fw::AdvertLayer>(fw::AdvertLayer::kPath);
    int closed = 0;
    promo->setClickCloseCallFunc([&] { ++closed; });
    promo->onClose();
    // The views list keeps the closed promotion alive, so a second close reaches a valid object
    // and must stay silent.
    promo->onClose();
    EXPECT_EQ(closed, 1);

    int invited = 0;
    auto sub = fwtest::tap(fw::kOpenZhuangyuan,
                           [&](const std::string&, const fw::EventArgs&) { ++invited; });
    // The invite only sends an event on the bus, and whoever listens opens the page.
    open<fw::AdvertLayer>(fw::AdvertLayer::kPath)->onInvite();
    EXPECT_EQ(invited, 1);
}

TEST_F(Notices, TheVideoHintStaysForAnotherTryAndTellsItsEndOnce) {
    auto* hint = open<fw::HintAdsView>(fw::HintAdsView::kPath);
    std::vector<Json> requests;
    bool answer = false;
    // Stands in for the video player: it keeps the request and answers before it returns. answer
    // is captured by reference, so changing it later changes the next result.
    hint->playVideo = [&](const Json& request, std::function<void(bool)> played) {
        requests.push_back(request);
        played(answer);
    };
    std::vector<bool> ends;
    hint->setClickListenerHandler([&](bool watched) { ends.push_back(watched); });
    // The request takes uiType from the first argument, types from the third, extension from the
    // fourth and tagFid from the fifth.
    hint->setAdsInfo(7, 3, 1, "gift", 55);
    hint->setText("看视频领<color 255,0,0>红包</color>");
    hint->onLookAds();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["types"], 1);
    EXPECT_EQ(requests[0]["uiType"], 7);
    EXPECT_EQ(requests[0]["extension"], "gift");
    EXPECT_EQ(requests[0]["tagFid"], 55);
    // An unfinished video gives the button back, keeps the hint open and does not call the
    // listener, so the player can try again.
    EXPECT_TRUE(dynamic_cast<eng::Widget*>(find(hint, "Button_look"))->isEnabled());
    EXPECT_TRUE(ends.empty());
    EXPECT_NE(hint->getParent(), nullptr);

    answer = true;
    hint->onLookAds();
    EXPECT_EQ(ends, std::vector<bool>{true});
    // The listener has already heard true, so closing afterwards may not add a false.
    hint->onClose();
    EXPECT_EQ(ends, std::vector<bool>{true}) << "told once";

    auto* other = open<fw::HintAdsView>(fw::HintAdsView::kPath);
    other->setClickListenerHandler([&](bool watched) { ends.push_back(watched); });
    // Closing without a watched video reports false, so the opener hears of an end either way.
    other->onClose();
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

TEST_F(Notices, TheAnnouncementShowsTheFormalTextAndLinksTheCustomerService) {
    auto* notice = open<fw::PopGongGaoUi>(fw::PopGongGaoUi::kPath, fw::EventArgs::of(0));
    EXPECT_TRUE(shown(notice, "ScrollView_formal"));
    EXPECT_FALSE(shown(notice, "ScrollView_test"));
    EXPECT_EQ(notice->getPageCount(), 1);
    // The link goes through the bridge to the same address that the embedded customer-service page
    // loads.
    notice->onClickService();
    EXPECT_EQ(bridge.opened,
              std::vector<std::string>{fw::G::NetConfig().settings.embeddedServicesUrl});
    int closed = 0;
    notice->setClickCloseCallFunc([&] { ++closed; });
    notice->onClose();
    EXPECT_EQ(closed, 1);

    auto* board = open<fw::popLiuyanNotice>(fw::popLiuyanNotice::kPath, fw::EventArgs::of(1));
    EXPECT_FALSE(dynamic_cast<eng::ScrollView*>(find(board, "ScrollView_1"))->isScrollBarEnabled());
    // The facilities screen's "?" opens it: it speaks of the facilities before the messages.
    const std::string rules = text(board, "Text_notice");
    // If the first word were missing, find would give npos, the largest value, and the comparison
    // would fail.
    EXPECT_LT(rules.find("仓库"), rules.find("留言"));
}

}  // namespace
}  // namespace personaltest
