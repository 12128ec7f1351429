// The friend screens played in the window by mouse taps against the stand-in: the friends
// screen (started by its path), the add button the search, the search by id the player
// found, whom the player asks; once they are friends the friend's row opens the gift popup
// and its prop list. A new player alone in the world finds a made-up player among the
// recommended ones and by id, asks, and visits the friend's farm. The mailbox, opened by its
// path, claims one mail and then the rest. At each step the screen is whole
// (ScreenChecks.h); a picture is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/friends/FriendAddLayer.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendInteractionDataMgr.h"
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
#include "standin/world/MadeUp.h"
#include "standin/world/Progress.h"
#include "standin/world/Social.h"
#include "standin/world/World.h"

namespace {

namespace world = standin::world;
using gallery::Road;

class FriendScreens : public ::testing::Test {
  protected:
    // The pictures go to `folder`.
    explicit FriendScreens(const std::string& folder = FW_FRIENDS_DIR) : road{stage, folder} {}
    void SetUp() override {
        ASSERT_TRUE(stage.ok()) << stage.error();
        ASSERT_TRUE(stage.enterLobby());
        me = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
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

    // The friends screen with its list loaded. No lobby entry opens it: it starts by its
    // path, and goes on by taps.
    fw::FriendLayer* openFriends() {
        if (!stage.lobby()->openPopup(fw::FriendLayer::kPath)) return nullptr;
        auto* friends = await<fw::FriendLayer>("FriendLayer");
        if (friends) road.reaches([&] { return !friends->friends().empty(); });
        return friends;
    }
    // The row widget of the list's cell `index`.
    static eng::Node* row(eng::TableView* table, long index) {
        if (!table) return nullptr;
        for (auto* cell : table->visibleCells()) {
            if (cell->getIdx() == index) return cell->getChildByName("item");
        }
        return nullptr;
    }
    void tapRow(eng::Node* item, const char* button) {
        ASSERT_NE(item, nullptr) << button;
        eng::Node* b = item->getChildByName(button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_EQ(Road::missedBy(*b), "") << button;
        road.tap(*b);
    }

    gallery::Stage stage{{375, 667, true}};
    Road road;
    std::uint64_t me = 0;
};

class FriendsInPlay : public FriendScreens {
  protected:
    void SetUp() override {
        FriendScreens::SetUp();
        stage.gameServer().world().transact([&](world::Tx& tx) {
            other = world::accounts::create(tx, {"friend-ahua", "", "阿花"});
            world::friends::ask(tx, world::accounts::create(tx, {"asker", "", "稻草人"}), me);
        });
    }

    std::uint64_t other = 0;
};

// The player of the stage, and nobody else who logs in; the pictures beside the others'.
class NewPlayerInPlay : public FriendScreens {
  protected:
    NewPlayerInPlay() : FriendScreens(FW_FRIENDS_DIR "-new-player") {}
};

TEST_F(FriendsInPlay, FromTheFriendsScreenToAFriendRequestAndAGift) {
    auto* friends = openFriends();
    ASSERT_NE(friends, nullptr);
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
    tapRow(row(friends->table(fw::FriendLayer::MenuType::FriendList), 1), "Button_gift");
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

TEST_F(NewPlayerInPlay, FindsAMadeUpPlayerAsksAndVisitsTheFriendsFarm) {
    auto* friends = openFriends();
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->friends().size(), 1u) << "the stranger alone";

    // The recommended players are the world's made-up ones, each with a name of its own.
    tap(friends, "bg.Button_add");
    auto* add = await<fw::FriendAddLayer>("FriendAddLayer");
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(road.reaches([&] { return !add->recommended().empty(); }));
    look(add, "new-player-recommended");
    const eng::Json picked = add->recommended()[0];
    const auto uid = picked["uid"].get<std::uint64_t>();
    ASSERT_TRUE(world::madeup::isMadeUp(uid));

    // Found by the id typed, and asked from the search result: a made-up player agrees.
    tap(add, "bg.Panel_search.Image_box.TextField_id");
    add->idBox()->insertText(std::to_string(uid));
    add->idBox()->closeKeyboard(true);
    stage.runFor(0.3f);
    tap(add, "bg.Panel_search.Button_search");
    auto* found = await<fw::ViewBase>("FriendSreachLayer");
    look(found, "new-player-found");
    tap(found, "bg.Button_apply");
    ASSERT_TRUE(road.reaches([] { return Road::view("FriendSreachLayer") == nullptr; }));
    tap(add, "bg.BntClose");
    ASSERT_TRUE(road.reaches([] { return Road::view("FriendAddLayer") == nullptr; }));

    // The friends screen opened again lists the new friend; its row's visit opens the farm.
    tap(friends, "bg.BntClose");
    ASSERT_TRUE(road.reaches([] { return Road::view("FriendLayer") == nullptr; }));
    friends = openFriends();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(road.reaches([&] { return friends->friends().size() == 2; }));
    EXPECT_EQ(friends->friends()[1]["uid"], uid);
    look(friends, "new-player-friends");
    tapRow(row(friends->table(fw::FriendLayer::MenuType::FriendList), 1), "Button_visit");
    auto* farm = await<fw::ViewBase>("FriendInteractionLayer");
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(fw::G::MainGame().get<fw::FriendInteractionDataMgr>().getFriendID(),
              static_cast<std::int64_t>(uid));
    stage.runFor(1);
    EXPECT_TRUE(road.shoot("new-player-visit"));

    // The made-up player's farm has the visit on its record.
    stage.gameServer().world().transact([&](world::Tx& tx) {
        const auto visits = world::friends::visitsTo(tx, uid, 0, 10);
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(visits[0].visitor, me);
    });
}

}  // namespace
