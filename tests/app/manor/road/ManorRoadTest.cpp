// The manor's road as a player with apprentices plays it, against the stand-ins over
// loopback: the lobby's invite button, the manor with its plots and heads, a collection, an
// apprentice's details, the manor withdrawal paid once, its record, and back to the lobby.
// Played twice: drawn in memory with touches handed to the dispatcher, and in a window with
// mouse taps sent as the window's own events, keeping a picture of every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/InviteFriendLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manor/LandHead.h"
#include "app/manor/LayoutLandMid.h"
#include "app/manor/ManorScene.h"
#include "app/manor/popup/InviteWithdraw.h"
#include "app/manor/popup/ManorWithdrawRecord.h"
#include "app/models/MainGame.h"
#include "app/tools/MessageBox.h"
#include "app/tools/NodeTools.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "gallery/ManorStage.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/Stage.h"
#include "mvc/ViewBase.h"
#include "standin/web/WebService.h"
#include "standin/world/Wallet.h"
#include "standin/world/Withdrawals.h"
#include "standin/world/World.h"

namespace {

class ManorRoad : public ::testing::Test {
  protected:
    explicit ManorRoad(bool window)
        : window_(window), stage({375, 667, window, false}), road(stage, FW_ROAD_DIR) {}

    fw::ViewBase* view(const std::string& name) const { return gallery::Road::view(name); }
    static eng::Node* widget(fw::ViewBase* owner, const char* name) {
        return owner ? fw::tools::seekChild(owner->getResourceNode(), name) : nullptr;
    }
    fw::ManorScene* manor() const { return dynamic_cast<fw::ManorScene*>(view("ManorScene")); }

    // A tap at the widget's middle, which must reach the widget.
    void tap(eng::Node* target, const std::string& what) {
        gallery::tapThrough(road, target, what);
    }
    ::testing::AssertionResult reaches(const std::string& what, const std::function<bool()>& done) {
        return gallery::reachesStep(road, what, done);
    }
    // A picture of the window, and nothing a player would find wrong with the view.
    void shoot(const std::string& name, fw::ViewBase* shown) {
        stage.settle(20);
        if (shown) gallery::expectWhole(*shown, name);
        if (window_) {
            EXPECT_TRUE(road.shoot(name)) << name;
        }
    }
    std::int64_t standinWallet() {
        const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        return stage.webService().world().transact([&](standin::world::Tx& tx) {
            return standin::world::wallet::balance(tx, uid, standin::world::Currency::ManorCash);
        });
    }
    std::int64_t standinWithdrawals() {
        const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
        return stage.webService().world().transact([&](standin::world::Tx& tx) {
            return standin::world::withdrawals::countTodayOfKind(
                tx, uid, standin::world::WithdrawKind::Manor);
        });
    }
    void closeAndReturn(const char* name, const char* close) {
        tap(widget(view(name), close), std::string(name) + "'s close button");
        ASSERT_TRUE(
            reaches(std::string("the manor again from ") + name, [&] { return !view(name); }));
    }

    void play();

    bool window_;
    gallery::Stage stage;
    gallery::Road road;
};

void ManorRoad::play() {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    gallery::giveManor(stage);
    fw::ManorDataMgr& data = fw::G::MainGame().get<fw::ManorDataMgr>();

    // The lobby's invite button opens the manor, whose buttons wait for its base record.
    eng::Node* invite =
        fw::tools::seekChild(stage.lobby()->getResourceNode(), "FileNode_inviteFriends");
    tap(invite ? invite->getChildByName("Button") : nullptr, "the invite button");
    ASSERT_TRUE(reaches("the manor with its apprentices", [&] {
        auto* s = manor();
        auto* people = s ? dynamic_cast<eng::Text*>(s->find("fontPeople")) : nullptr;
        return people && people->getString() == "徒弟:8人";
    }));
    shoot("manor", manor());

    // A plot's bubble collects its apprentice's contribution into the wallet.
    fw::LandHead* first = manor()->landMid()->head(1);
    ASSERT_TRUE(first->find("nodeSkill")->isVisible());
    const double before = data.getWalletMoney();
    tap(first->widget("nodeSkill.actionNode.btnSkill"), "the first plot's bubble");
    ASSERT_TRUE(reaches("the collection", [&] { return data.getWalletMoney() > before; }));
    EXPECT_EQ(data.getWalletMoney(), static_cast<double>(standinWallet()));
    ASSERT_TRUE(reaches("the bubble gone", [&] { return !first->find("nodeSkill")->isVisible(); }));

    // The apprentice's avatar opens its details.
    tap(first->widget("headNode.headClip"), "the first plot's avatar");
    ASSERT_TRUE(reaches("the apprentice's details", [&] { return view("personalInfo"); }));
    shoot("details", view("personalInfo"));
    closeAndReturn("personalInfo", "btn_close");

    // The manor withdrawal pays the smallest option once.
    tap(widget(manor(), "btnWithdraw"), "the manor withdraw button");
    ASSERT_TRUE(reaches("the withdrawal options", [&] {
        eng::Node* panel = widget(view("InviteWithdraw"), "Panel_withdraw");
        return panel && panel->isVisible();
    }));
    shoot("withdraw", view("InviteWithdraw"));
    auto* withdraw = static_cast<fw::InviteWithdraw*>(view("InviteWithdraw"));
    const double wallet = data.getWalletMoney();
    // The first option not used up today (the player took the smallest one before).
    int slot = 1;
    for (; slot <= static_cast<int>(withdraw->options().size()); ++slot) {
        if (!fw::InviteWithdraw::refusal(withdraw->options()[static_cast<std::size_t>(slot - 1)],
                                         wallet, withdraw->account()))
            break;
    }
    ASSERT_LE(slot, static_cast<int>(withdraw->options().size())) << "no option to pay";
    const double cost =
        withdraw->options()[static_cast<std::size_t>(slot - 1)]["red_coin"].get<double>();
    const std::int64_t paidBefore = standinWithdrawals();
    tap(withdraw->optionButton(slot), "an option");
    stage.runFor(1.1f);
    tap(widget(withdraw, "Button_withdraw"), "the withdraw button");
    ASSERT_TRUE(reaches("the payment", [&] { return data.getWalletMoney() < wallet; }));
    EXPECT_EQ(data.getWalletMoney(), wallet - cost);
    EXPECT_EQ(standinWallet(), static_cast<std::int64_t>(wallet - cost));
    EXPECT_EQ(standinWithdrawals(), paidBefore + 1);
    // The lobby's message box shows the service's text over the screen.
    ASSERT_TRUE(reaches("the service's message", [] { return fw::MessageBox::current(); }));
    shoot("paid", nullptr);
    tap(fw::MessageBox::current()->getOkayButton(), "the message's button");
    ASSERT_TRUE(reaches("the message gone", [] { return !fw::MessageBox::current(); }));
    closeAndReturn("InviteWithdraw", "btn_close");

    // Its record lists the payment.
    tap(widget(manor(), "btnWithdrawRecord"), "the withdrawal record button");
    ASSERT_TRUE(reaches("the withdrawal record's rows", [&] {
        auto* r = dynamic_cast<fw::ManorWithdrawRecord*>(view("ManorWithdrawRecord"));
        return r && static_cast<std::int64_t>(r->rows().size()) >= paidBefore + 1;
    }));
    shoot("record", view("ManorWithdrawRecord"));
    closeAndReturn("ManorWithdrawRecord", "btn_close");

    // The invite button opens the poster with the player's QR code, which the first share
    // draws into the poster file and, without the native share, saves to the album.
    tap(widget(manor(), "btnInvitation"), "the manor's invite button");
    ASSERT_TRUE(reaches("the poster's QR code", [&] {
        auto* poster = dynamic_cast<fw::InviteFriendLayer*>(view("InviteFriendLayer"));
        return poster && poster->qrArrived();
    }));
    shoot("poster", view("InviteFriendLayer"));
    auto* poster = static_cast<fw::InviteFriendLayer*>(view("InviteFriendLayer"));
    tap(widget(poster, "Button_weixin"), "the poster's chat button");
    ASSERT_TRUE(reaches("the poster in the album", [&] { return poster->savedToAlbum(); }));
    EXPECT_TRUE(poster->written());
    EXPECT_GT(std::filesystem::file_size(stage.writable() + poster->posterFile()), 1000u);
    // The album copy is followed by the prompt to open the chat app, which the player closes.
    ASSERT_TRUE(reaches("the share prompt", [&] { return view("ShareUi") != nullptr; }));
    shoot("share-prompt", view("ShareUi"));
    tap(widget(view("ShareUi"), "Button_close"), "the share prompt's close button");
    ASSERT_TRUE(reaches("the poster again", [&] { return !view("ShareUi"); }));
    closeAndReturn("InviteFriendLayer", "Button_close");

    // Back to the lobby.
    tap(widget(manor(), "btnClose"), "the manor's close button");
    ASSERT_TRUE(reaches("the lobby again", [&] { return !manor(); }));
    shoot("lobby", nullptr);
    EXPECT_EQ(standinWithdrawals(), paidBefore + 1);
}

class ManorRoadHeadless : public ManorRoad {
  protected:
    ManorRoadHeadless() : ManorRoad(false) {}
};
class ManorRoadWindow : public ManorRoad {
  protected:
    ManorRoadWindow() : ManorRoad(true) {}
};

TEST_F(ManorRoadHeadless, FromTheLobbyThroughTheManorAndBack) {
    play();
}
TEST_F(ManorRoadWindow, FromTheLobbyThroughTheManorAndBack) {
    play();
}

}  // namespace
