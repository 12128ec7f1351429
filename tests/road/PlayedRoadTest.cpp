// The main road played as a new player plays it, in the window, by mouse taps sent as the
// window's own events: the start, the consent popup, the login, the guide, sowing, the
// harvest, a second sowing sped up by a video and harvested, the order and the withdrawal
// screen. Each tap names the widget it means and must lead to the next screen; a picture
// of every step is kept in the build folder (road/).
// No warning on the way may name a file that is missing or cannot be read.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "G.h"
#include "app/gameCenter/GameLandItem.h"
#include "app/gameCenter/GameLandLayout.h"
#include "app/gameCenter/GameView.h"
#include "app/lobby/GuideView.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/GoldShopView.h"
#include "app/login/LoginScene.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/ImageCache.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "standin/web/WebService.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"
#include "standin/world/World.h"

namespace {

class PlayedRoad : public ::testing::Test {
  protected:
    PlayedRoad() : stage({375, 667, true, true}), road(stage, FW_ROAD_DIR) {}

    // The view of that name anywhere on the running scene, or nullptr.
    fw::ViewBase* view(const std::string& name) const { return gallery::Road::view(name); }
    eng::Node* widget(fw::ViewBase* owner, const std::string& path) const {
        return gallery::Road::part(owner, path);
    }
    fw::NewLobbyScene* lobby() const { return stage.lobby(); }
    int guideRow() const {
        auto guide = lobby() ? lobby()->guideView.lock() : nullptr;
        auto* overlay = dynamic_cast<fw::GuideView*>(guide.get());
        return overlay && overlay->current() ? overlay->current()->guideId : 0;
    }
    // The widget a guide row points at; for a plot, the plot's own touch panel.
    eng::Node* guideWidget(const std::string& key) const {
        eng::Node* node = fw::G::MainGame().get<fw::GuideDataMgr>().getStepWidget(key).get();
        if (auto* plot = dynamic_cast<fw::ViewBase*>(node)) return widget(plot, "Panel_touch");
        return node;
    }
    // Whether the field's first plot holds a crop.
    static bool firstPlotSown() {
        auto* plots =
            fw::G::MainGame().get<fw::LandDataMgr>().getLandDataByType(fw::EC_plantType::plants);
        return plots && !plots->empty() && !plots->front().isEmpty;
    }

    // The touch panel of the field's first plot, and whether its crop is ripe.
    fw::GameLandItem* firstItem() const {
        auto* farm = lobby() ? dynamic_cast<fw::GameView*>(lobby()->gameLayer) : nullptr;
        if (!farm || !farm->field() || farm->field()->getLandItemList().empty()) return nullptr;
        return farm->field()->getLandItemList().front().get();
    }
    eng::Node* firstPlot() const { return widget(firstItem(), "Panel_touch"); }
    bool firstPlotRipe() const { return firstItem() && firstItem()->isRipe(); }
    // The rewarded videos the game server has paid the player.
    std::int64_t serverVideos() {
        const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        return stage.webService().world().transact([&](standin::world::Tx& tx) {
            return standin::world::progress::total(tx, standin::world::Owner::player(uid),
                                                   standin::world::keys::kVideos);
        });
    }
    // A finished order's result, closed again.
    void closeOrderResult() {
        fw::ViewBase* done = view("OrderHintView");
        ASSERT_NE(done, nullptr);
        stage.settle(30);
        shoot("order-done");
        tap(widget(done, "bg.btnSure"), "the order result's button");
        ASSERT_TRUE(reaches("the lobby again", [&] { return !view("OrderHintView"); }));
    }

    // A tap at the middle of the widget, through the window, as the mouse makes it. The
    // guide's overlay takes every press first and lets those on its target through.
    void tap(eng::Node* target, const std::string& what) {
        gallery::tapThrough(road, target, what);
    }
    // Frames until the next screen is there; false (with the step named) when it never is.
    ::testing::AssertionResult reaches(const std::string& what, const std::function<bool()>& done) {
        return gallery::reachesStep(road, what, done);
    }
    void shoot(const std::string& name) { EXPECT_TRUE(road.shoot(name)) << name; }
    // Warnings that name a file the client could not find or read.
    std::vector<std::string> fileWarnings() const {
        static const std::regex file(
            R"((not found|cannot (read|load|open)|does not found|failed).*\.(png|jpg|json|plist|csb|mp3|atlas|ttf|ttc|glsl|fnt))",
            std::regex::icase);
        std::vector<std::string> out;
        for (const std::string& line : log.lines()) {
            if (std::regex_search(line, file)) out.push_back(line);
        }
        return out;
    }

    gallery::Stage stage;
    gallery::Road road;
    eng::logging::Capture log;
};

TEST_F(PlayedRoad, FromTheStartThroughTheGuideToTheWithdrawalScreen) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.startGame()) << stage.error();

    // Start: the start picture, then the login scene under the consent popup.
    stage.runFrames(2);
    shoot("start");
    ASSERT_TRUE(reaches("the consent popup", [&] { return view("popPrivacyLayer"); }));
    stage.settle(30);
    shoot("consent");

    // Consent: agreeing starts the login by itself.
    tap(widget(view("popPrivacyLayer"), "agree"), "the consent's agree button");
    ASSERT_TRUE(reaches("the login's progress page", [&] {
        auto* login = dynamic_cast<fw::LoginScene*>(view("LoginScene"));
        return login && login->loginState() != fw::LoginScene::ES_None;
    }));
    shoot("login");

    // Login: the lobby with the guide's welcome.
    ASSERT_TRUE(reaches("the guide's first row", [&] { return guideRow() == 1; }));
    // The head shows the test player's picture, fetched from the stand-in over loopback.
    const std::string picture = fw::cache::check(stage.webService().headUrl("tester")).second;
    ASSERT_TRUE(reaches("the player's picture in the head", [&] {
        eng::Node* icon = lobby()->nodeUser->getChildByPath("Node_head.Sprite_headBg");
        using Head = std::weak_ptr<eng::ImageView>;
        auto head = icon ? icon->propOr<Head>("head", {}).lock() : nullptr;
        return head && head->isVisible() && head->getTextureFile() == picture;
    }));
    stage.settle(30);
    shoot("guide");

    // Guide: any tap continues the welcome; the next row points at the first plot.
    tap(widget(view("GuideView"), "Panel_gray"), "the guide's welcome");
    ASSERT_TRUE(reaches("the guide's plot row", [&] { return guideRow() == 2; }));
    stage.settle(20);
    shoot("guide-plot");

    // A popup the guide does not point at: the player block opens the personal centre, over
    // which the guide's bubble waits, hidden, until the centre's close takes it away.
    auto* guide = dynamic_cast<fw::GuideView*>(view("GuideView"));
    ASSERT_NE(guide, nullptr);
    eng::Node* bubble = widget(guide, "Node_tip");
    tap(lobby()->getResourceNode()->getChildByPath("Node_top.Node_user"), "the player block");
    ASSERT_TRUE(reaches("the personal centre", [&] { return view("PersonalCenterLayer"); }));
    stage.runFor(1.05f);  // the centre takes no tap in the second it opened
    EXPECT_TRUE(guide->waiting());
    EXPECT_FALSE(bubble->isVisible());
    shoot("guide-under-popup");
    tap(widget(view("PersonalCenterLayer"), "Image_bg.Button_close"), "the centre's close");
    ASSERT_TRUE(reaches("the guide's plot row again", [&] {
        return !view("PersonalCenterLayer") && bubble->isVisible() && guideRow() == 2;
    }));

    // Sow: the first plot opens the kind shop, whose first kind sows it.
    tap(guideWidget("LandLayout_item"), "the first plot");
    ASSERT_TRUE(reaches("the kind shop", [&] { return view("GoldShopView") && guideRow() == 3; }));
    stage.settle(30);
    shoot("shop");
    tap(guideWidget("plant_item"), "the shop's first kind");
    ASSERT_TRUE(reaches("the sown plot", [&] { return firstPlotSown() && guideRow() == 4; }));
    stage.settle(30);
    shoot("sown");

    // Harvest: the guide's crop is ripe at once; the ripe plot is harvested and the guide ends.
    tap(guideWidget("LandLayout_harvest"), "the ripe plot");
    ASSERT_TRUE(
        reaches("the harvest", [&] { return !firstPlotSown() && !lobby()->guideView.lock(); }));
    stage.settle(90);
    shoot("harvest");
    if (view("OrderHintView")) closeOrderResult();

    // Speed up: a second sowing grows for minutes; the growing plot offers the speed-up,
    // whose video (granted at once on the desktop, reported to the game server) ripens it.
    tap(firstPlot(), "the empty first plot");
    ASSERT_TRUE(reaches("the kind shop again", [&] { return view("GoldShopView"); }));
    stage.settle(30);
    shoot("shop-again");
    auto* shop = dynamic_cast<fw::GoldShopView*>(view("GoldShopView"));
    ASSERT_TRUE(shop && !shop->entries().empty());
    tap(shop->entries().front().item, "the shop's first kind");
    ASSERT_TRUE(reaches("the growing plot", [&] { return firstPlotSown() && !firstPlotRipe(); }));
    stage.settle(30);
    shoot("growing");
    const std::int64_t videosBefore = serverVideos();
    tap(firstPlot(), "the growing plot");
    ASSERT_TRUE(reaches("the speed-up offer", [&] { return view("upSpeedView"); }));
    stage.settle(30);
    shoot("speed-up");
    tap(widget(view("upSpeedView"), "bgFrame.upBtn"), "the speed-up's video button");
    ASSERT_TRUE(reaches("the ripe crop", [&] { return !view("upSpeedView") && firstPlotRipe(); }));
    EXPECT_EQ(serverVideos(), videosBefore + 1) << "the video was reported to the game server";
    stage.settle(30);
    shoot("ripe");
    tap(firstPlot(), "the ripe plot");
    // A crop may carry a gift: its harvest first offers the gift's video, which is watched.
    ASSERT_TRUE(reaches("the second harvest or its gift",
                        [&] { return !firstPlotSown() || view("popOneNodeView"); }));
    const bool gift = view("popOneNodeView") != nullptr;
    if (gift) {
        stage.settle(30);
        shoot("gift-offer");
        // The speed-up's video has just played: the player waits out the videos' cool-down.
        const fw::AdsGlobals& ads = fw::G::AdsGlobals();
        if (ads.coolDownStamp) stage.clock().advance(ads.coolDownLength + 1);
        tap(widget(view("popOneNodeView"), "bgFrame.Node_3.watchBtn"), "the gift's video button");
    }
    ASSERT_TRUE(reaches("the second harvest", [&] { return !firstPlotSown(); }));
    // The gift's award is shown in the reward popup, whose button takes it.
    if (gift && road.reaches([&] { return view("PopCongratulationsLayer"); }))
        tap(widget(view("PopCongratulationsLayer"), "Panel_content.Button_Receive"),
            "the award's button");
    stage.settle(90);
    shoot("harvest-again");
    // The second wheat finishes the first order.
    ASSERT_TRUE(reaches("the finished order", [&] { return view("OrderHintView"); }));
    closeOrderResult();

    // Order: the board opens the current order.
    auto board = lobby()->orderView.lock();
    ASSERT_NE(board, nullptr) << "the lobby shows no order board";
    tap(widget(dynamic_cast<fw::ViewBase*>(board.get()), "bg"), "the order board");
    ASSERT_TRUE(reaches("the order", [&] { return view("OrderView"); }));
    stage.settle(30);
    shoot("order");
    tap(widget(view("OrderView"), "bg.btnClose"), "the order's close button");
    ASSERT_TRUE(reaches("the lobby again", [&] { return !view("OrderView"); }));

    // Withdrawal: the red counter opens the withdrawal screen with its amounts.
    tap(lobby()->nodeRed, "the red counter");
    ASSERT_TRUE(reaches("the withdrawal screen's amounts", [&] {
        eng::Node* amounts =
            widget(view("MyWithdrawLayer"),
                   "Panel_content.ListView_1.Panel_1.Panel_infoamount.Panel_amountbtn");
        return amounts && amounts->isVisible();
    }));
    stage.settle(30);
    shoot("withdrawal");
    auto* amount = dynamic_cast<eng::Text*>(
        widget(view("MyWithdrawLayer"),
               "Panel_content.ListView_1.Panel_1.Panel_infoamount.Panel_amountbtn.Button_item1."
               "BitmapFontLabel_money1"));
    ASSERT_NE(amount, nullptr);
    EXPECT_NE(amount->getString(), "0");

    for (const std::string& line : fileWarnings()) ADD_FAILURE() << line;
}

}  // namespace
