// The rankings and the fruits book's details page played by mouse in the window against the
// stand-ins: the ranking screen (opened by its path), the invitation poster from it,
// yesterday's board (through its hidden button's handler) with its reward panel, the luck
// tip (opened by its path) leading to the ranking screen; then the fruits book (by its path)
// with a harvested kind, whose page opens its details, share card, saved and shared from one
// card image. A picture of every step is kept in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/FruitsBookDetailsLayer.h"
#include "app/lobby/popui/FruitsBookLayer.h"
#include "app/lobby/popui/RankView.h"
#include "app/lobby/popui/redPackTishiView.h"
#include "app/manager/BaseDataMgr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Progress.h"
#include "standin/world/World.h"

namespace {

class RankRoad : public ::testing::Test {
  protected:
    RankRoad() : stage({375, 667, true}), road(stage, FW_RANK_ROAD_DIR) {}

    static fw::ViewBase* view(const std::string& name) { return gallery::Road::view(name); }
    static eng::Node* part(const std::string& owner, const std::string& path) {
        return gallery::Road::part(view(owner), path);
    }
    void tap(eng::Node* target, const std::string& what) {
        gallery::tapThrough(road, target, what);
    }
    void tap(const std::string& owner, const std::string& path) {
        tap(part(owner, path), owner + " " + path);
    }
    ::testing::AssertionResult reaches(const std::string& what, const std::function<bool()>& done) {
        return gallery::reachesStep(road, what, done);
    }
    // The screen settled and its picture kept; the next tap falls in a later second.
    void shoot(const std::string& name) {
        stage.settle(30);
        EXPECT_TRUE(road.shoot(name)) << name;
        stage.runFor(1.05f);
    }
    // Opens a view by its path on the running scene, as no screen opens it.
    static fw::ViewBase* openByPath(const std::string& path) {
        fw::ViewPtr v = fw::G::app().createView(path);
        eng::Director::getInstance()->getRunningScene()->addChild(v, 100);
        return v.get();
    }
    static bool gone(const std::string& name) { return view(name) == nullptr; }
    static bool hasRows(const std::string& name) {
        auto* rank = dynamic_cast<fw::RankView*>(view(name));
        return rank && !rank->rows().empty();
    }

    gallery::Stage stage;
    gallery::Road road;
};

TEST_F(RankRoad, RankingsYesterdayTheLuckTipAndAFruitsDetailsWithItsShareCard) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();

    // Today's board, by its path: no lobby entry opens it.
    ASSERT_NE(stage.lobby()->openPopup(fw::RankView::kPath), nullptr);
    ASSERT_TRUE(reaches("today's board", [] { return hasRows("RankView"); }));
    shoot("rank");

    // The invitation poster over it, and back.
    tap("RankView", "bg.node_center.BntYaoQing");
    ASSERT_TRUE(reaches("the poster", [] { return view("InviteFriendLayer"); }));
    shoot("poster");
    tap("InviteFriendLayer", "Panel_content.Button_close");
    ASSERT_TRUE(reaches("the ranking screen again", [] { return gone("InviteFriendLayer"); }));

    // Yesterday's board: its button is hidden, its handler opens it.
    static_cast<fw::RankView*>(view("RankView"))->onYesterdayRank();
    ASSERT_TRUE(reaches("yesterday's board", [] { return hasRows("YesterdayRank"); }));
    shoot("yesterday");
    tap("YesterdayRank", "bg.BntRules");
    ASSERT_TRUE(reaches("the reward panel", [] {
        eng::Node* panel = part("YesterdayRank", "popup.FileNode");
        return panel && panel->isVisible();
    }));
    shoot("yesterday-rewards");
    tap("YesterdayRank", "popup.FileNode.Button_ok");
    ASSERT_TRUE(reaches("the reward panel gone", [] {
        eng::Node* panel = part("YesterdayRank", "popup.FileNode");
        return panel && !panel->isVisible();
    }));
    tap("YesterdayRank", "bg.BntClose");
    ASSERT_TRUE(reaches("today's board again", [] { return gone("YesterdayRank"); }));
    tap("RankView", "bg.BntClose");
    ASSERT_TRUE(reaches("the lobby again", [] { return gone("RankView"); }));

    // The luck tip with the stand-in's value, and its way to the ranking screen.
    openByPath(fw::redPackTishiView::kPath);
    ASSERT_TRUE(reaches("the luck tip", [] { return view("redPackTishiView"); }));
    shoot("luck-tip");
    tap("redPackTishiView", "bgFrame.Button_rank");
    ASSERT_TRUE(reaches("the board over the tip", [] { return hasRows("RankView"); }));
    shoot("luck-tip-rank");
    tap("RankView", "bg.BntClose");
    ASSERT_TRUE(reaches("the tip again", [] { return gone("RankView"); }));
    tap("redPackTishiView", "bgFrame.BntClose");
    ASSERT_TRUE(reaches("the lobby again", [] { return gone("redPackTishiView"); }));

    // The fruits book of a player who has harvested wheat: its page opens the details.
    const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    stage.gameServer().world().transact(
        [&](standin::world::Tx& tx) { standin::world::progress::claim(tx, uid, "book.page.101"); });
    openByPath(fw::FruitsBookLayer::kPath);
    fw::FruitsBookLayer* book = nullptr;
    ASSERT_TRUE(reaches("the book's pages", [&] {
        book = dynamic_cast<fw::FruitsBookLayer*>(view("FruitsBookLayer"));
        return book && book->rowCount() > 0 && !book->pages().empty() &&
               book->pages().front().state != fw::FruitsBookState::State_0;
    }));
    shoot("book");
    tap(book->pageWidget(1)->getChildByName("itemBg"), "the wheat page");
    ASSERT_TRUE(reaches("the details", [] { return view("FruitsBookDetailsLayer"); }));
    shoot("details");
    tap("FruitsBookDetailsLayer", "Panel_content.Button_show");
    auto* details = static_cast<fw::FruitsBookDetailsLayer*>(view("FruitsBookDetailsLayer"));
    ASSERT_TRUE(reaches("the card's QR code", [&] { return details->qrArrived(); }));
    shoot("details-card");

    // Saved, then shared: one card image for both.
    const std::string file = stage.writable() + fw::FruitsBookDetailsLayer::cardFile();
    tap("FruitsBookDetailsLayer", "Panel_content.Panel_card.Button_save");
    ASSERT_TRUE(reaches("the card image", [&] { return details->cardsMade() == 1; }));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::copy_file(file, std::string(FW_RANK_ROAD_DIR) + "/card.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    shoot("details-saved");
    tap("FruitsBookDetailsLayer", "Panel_content.Panel_card.Button_share");
    stage.runFor(1.f);
    EXPECT_EQ(details->cardsMade(), 1) << "the share reuses the saved card";
    shoot("details-shared");
    tap("FruitsBookDetailsLayer", "Panel_content.Button_close");
    ASSERT_TRUE(reaches("the book again", [] { return gone("FruitsBookDetailsLayer"); }));
    tap("FruitsBookLayer", "bg.btnClose");
    ASSERT_TRUE(reaches("the lobby again", [] { return gone("FruitsBookLayer"); }));
}

}  // namespace
