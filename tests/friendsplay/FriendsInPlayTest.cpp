// The friend screens played in the window by mouse taps against the stand-in: the lobby's
// entry opens the friends screen, the add button the search, the search by id the player
// found, whom the player asks; once they are friends the friend's row opens the gift popup
// and its prop list. The mailbox, opened by its path, claims one mail and then the rest. At
// each step the screen is whole (ScreenChecks.h); a picture is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "G.h"
#include "app/friends/FriendAddLayer.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendLayer.h"
#include "app/friends/SongLiLayer.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/MailView.h"
#include "app/lobby/popui/YiJianLingQuView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/MailDataMgr.h"
#include "app/manager/PropDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/EditBoxReplacement.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/Stage.h"
#include "mvc/ViewBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/Accounts.h"
#include "standin/world/Friends.h"
#include "standin/world/Progress.h"
#include "standin/world/Social.h"
#include "standin/world/World.h"

namespace {

namespace world = standin::world;
using gallery::Road;

class FriendsInPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(stage.ok()) << stage.error();
        ASSERT_TRUE(stage.enterLobby());
        std::filesystem::create_directories(FW_FRIENDS_DIR);
        me = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        stage.gameServer().world().transact([&](world::Tx& tx) {
            other = world::accounts::create(tx, {"friend-ahua", "", "阿花"});
            world::friends::ask(tx, world::accounts::create(tx, {"asker", "", "稻草人"}), me);
        });
    }
    // A tap through the window on the named part, which must take it.
    void tap(const fw::ViewBase* owner, const std::string& path) {
        gallery::tapThrough(road, Road::part(owner, path), path);
    }
    // The screen whole, and its picture.
    void look(fw::ViewBase* view, const std::string& name) {
        ASSERT_NE(view, nullptr) << name;
        stage.runFor(0.6f);  // the opening animation
        gallery::expectWhole(*view, name);
        EXPECT_TRUE(road.shoot(name));
    }
    // The picture only, while one of the view's own panels covers the rest of it.
    void shoot(const std::string& name) {
        stage.runFor(0.6f);
        EXPECT_TRUE(road.shoot(name));
    }
    template <class V>
    V* await(const std::string& name) {
        V* v = nullptr;
        road.reaches([&] { return (v = dynamic_cast<V*>(Road::view(name))) != nullptr; });
        return v;
    }

    gallery::Stage stage{{375, 667, true}};
    Road road{stage, FW_FRIENDS_DIR};
    std::uint64_t me = 0, other = 0;
};

TEST_F(FriendsInPlay, FromTheLobbyToAFriendRequestAndAGift) {
    tap(stage.lobby(), "Node_right.Button_friend");
    auto* friends = await<fw::FriendLayer>("FriendLayer");
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(road.reaches([&] { return !friends->friends().empty(); }));
    look(friends, "friends");

    tap(friends, "bg.Button_add");
    auto* add = await<fw::FriendAddLayer>("FriendAddLayer");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(road.reaches([&] { return !add->applies().empty(); }));
    look(add, "add-requests");
    tap(add, "bg.Panel_search.Image_box.TextField_id");
    ASSERT_TRUE(add->idBox()->isEditing());
    add->idBox()->insertText(std::to_string(other));
    add->idBox()->closeKeyboard(true);
    stage.runFor(0.3f);  // the keyboard's backdrop goes
    look(add, "add-typed");
    tap(add, "bg.Panel_search.Button_search");
    auto* found = await<fw::ViewBase>("FriendSreachLayer");
    look(found, "search-result");
    tap(found, "bg.Button_apply");
    ASSERT_TRUE(road.reaches([] { return Road::view("FriendSreachLayer") == nullptr; }));

    // The request agreed to on the other side; the list again shows the friend.
    stage.gameServer().world().transact(
        [&](world::Tx& tx) { world::friends::befriend(tx, other, me); });
    tap(add, "bg.BntClose");
    ASSERT_TRUE(road.reaches([] { return Road::view("FriendAddLayer") == nullptr; }));
    auto& mgr = fw::G::MainGame().get<fw::FriendDataMgr>();
    mgr.reqFriendDataList(true);
    mgr.reqFriendCount();
    ASSERT_TRUE(road.reaches([&] { return friends->friends().size() == 2; }));
    EXPECT_TRUE(road.reaches([&] { return mgr.getFriendCount() == 1; })) << mgr.getFriendCount();
    look(friends, "friends-list");

    fw::G::MainGame().get<fw::PropDataMgr>().change(fw::EC_PropCid::HerbicideCid, 6,
                                                    fw::EC_updateType::reset);
    eng::Node* row = nullptr;
    for (auto* cell : friends->table(fw::FriendLayer::MenuType::FriendList)->visibleCells()) {
        if (cell->getIdx() == 1) row = cell->getChildByName("item");
    }
    ASSERT_NE(row, nullptr);
    eng::Node* giftButton = row->getChildByName("Button_gift");
    ASSERT_NE(giftButton, nullptr);
    EXPECT_EQ(Road::missedBy(*giftButton), "");
    road.tap(*giftButton);
    auto* gift = await<fw::SongLiLayer>("SongLiLayer");
    ASSERT_NE(gift, nullptr);
    look(gift, "gift");
    tap(gift, "bg.Panel_gift");
    ASSERT_TRUE(road.reaches([&] { return gift->listOpen(); }));
    look(gift, "gift-list");
}

TEST_F(FriendsInPlay, TheMailboxClaimsOneMailAndThenEveryMailItLists) {
    // Nine gifts of the friend, herbicide and water in turn, and no welcome mail.
    stage.gameServer().world().transact([&](world::Tx& tx) {
        world::progress::claim(tx, me, "mail.welcome");
        for (int i = 1; i <= 9; ++i) {
            world::Mail m;
            m.uid = me;
            m.from = other;
            m.time = tx.now();
            m.itemType = i % 2 ? fw::EC_PropCid::HerbicideCid : 10;
            m.itemCount = i % 2 ? i : 100 * i;
            world::social::sendMail(tx, m);
        }
    });
    auto& props = fw::G::MainGame().get<fw::PropDataMgr>();
    props.reset();
    fw::ViewPtr opened = stage.lobby()->openPopup(fw::MailView::kPath);
    auto* box = dynamic_cast<fw::MailView*>(opened.get());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(road.reaches([&] { return box->mails().size() == 9; }));
    look(box, "mailbox");

    // One mail claimed alone: its details, then the reward popup.
    eng::Node* open = nullptr;
    for (auto* cell : box->table()->visibleCells()) {
        if (cell->getIdx() == 0) open = cell->getChildByPath("item.Button_open");
    }
    ASSERT_NE(open, nullptr);
    road.tap(*open);
    stage.runFor(0.5f);
    shoot("mail-details");
    const std::int64_t first = box->mails()[0]["eid"];
    tap(box, "GiftInfo.frame.Button_get");
    fw::CongratulationsView* reward = nullptr;
    ASSERT_TRUE(road.reaches([&] {
        return (reward = dynamic_cast<fw::CongratulationsView*>(Road::view("CongratulationsView")));
    }));
    look(reward, "mail-single-reward");
    tap(reward, "plank.btnClose");
    ASSERT_TRUE(road.reaches([] { return Road::view("CongratulationsView") == nullptr; }));
    tap(box, "GiftInfo.frame.Button_close");
    stage.runFor(0.5f);

    // The other eight at once: the panel lists each of them, scrolling past its height.
    tap(box, "bg.Button_getAll");
    stage.runFor(0.5f);
    ASSERT_EQ(box->claimList().size(), 8u);
    for (const auto& m : box->claimList()) EXPECT_NE(m["eid"], first) << "claimed already";
    shoot("mail-claim-all");
    box->claimTable()->setContentOffset(box->claimTable()->maxContainerOffset());
    shoot("mail-claim-all-scrolled");
    tap(box, "YJLQ.frame.Button_claim");
    fw::YiJianLingQuView* all = nullptr;
    ASSERT_TRUE(road.reaches([&] {
        return (all = dynamic_cast<fw::YiJianLingQuView*>(Road::view("YiJianLingQuView")));
    }));
    look(all, "mail-claim-all-result");
    EXPECT_EQ(all->entries().size(), 2u);
    tap(all, "bg.Button_ok");
    ASSERT_TRUE(road.reaches([] { return Road::view("YiJianLingQuView") == nullptr; }));
    EXPECT_FALSE(fw::G::MainGame().get<fw::MailDataMgr>().hasUnclaimed());
    // Every gift credited once: the single one and the eight.
    EXPECT_EQ(props.count(fw::EC_PropCid::HerbicideCid), 1 + 3 + 5 + 7 + 9);
    EXPECT_EQ(props.count(fw::PropDataMgr::kWater), 100 * (2 + 4 + 6 + 8));
}

}  // namespace
