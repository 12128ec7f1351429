// Two players of the stand-in program: the client's player opens the friends screen (by its
// path: no lobby entry opens it), finds the other by id and asks; the other (a second
// socket client) agrees; the friend appears on the client's list and gets a gift of a prop
// the player received by mail, from the gift popup, which arrives in the other's mailbox as
// that prop.
#include "WorldRoad.h"
#include "app/friends/FriendAddLayer.h"
#include "app/friends/FriendLayer.h"
#include "app/friends/FriendSreachLayer.h"
#include "app/friends/SongLiLayer.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/LobbyScene.h"
#include "app/manager/PropDataMgr.h"
#include "app/network/NetTestSupport.h"
#include "app/public/Enumerations.h"
#include "app/tools/EditBoxReplacement.h"

namespace {

using eng::Json;
using worldroad::WorldRoad;

using worldroad::findView;

class FriendsRoad : public WorldRoad {
  protected:
    static eng::Node* screen() { return fw::G::app().getRunningScene(); }
    template <class V>
    V* await() {
        V* v = nullptr;
        pump([&] { return (v = findView<V>(screen())) != nullptr; });
        return v;
    }
    // Until no view of type V is left, its close animation played.
    template <class V>
    bool gone() {
        return pump([&] {
            env.runFor(0.05f);
            return findView<V>(screen()) == nullptr;
        });
    }
    fw::FriendLayer* openFriends() {
        auto* lobby = findView<fw::NewLobbyScene>(screen());
        if (!lobby) return nullptr;
        if (!lobby->openPopup(fw::FriendLayer::kPath)) return nullptr;
        auto* layer = await<fw::FriendLayer>();
        env.runFor(0.3f);  // the first requests go a moment after the opening
        if (layer) pump([&] { return !layer->friends().empty(); });
        return layer;
    }
};

TEST_F(FriendsRoad, AFriendFoundByIdAgreesAndReceivesAGift) {
    startStandin();
    startClient();
    if (!loginToLobby()) {
        standin->stop();
        FAIL() << standin->log();
    }
    loginOther();
    const std::int64_t me = base().uid();

    fw::FriendLayer* friends = openFriends();
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->friends().size(), 1u) << "the stranger alone";
    friends->onBtnAddFriend();
    auto* add = await<fw::FriendAddLayer>();
    ASSERT_NE(add, nullptr);
    fw::tools::setTextEx(*add->idBox(), std::to_string(otherUid));
    add->onBtnSearch();
    auto* found = await<fw::FriendSreachLayer>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->found()["name"], "鲍勃");
    found->onBtnApply();
    ASSERT_TRUE(gone<fw::FriendSreachLayer>());

    // The other player sees the request and agrees.
    const fw::NetReply asks =
        otherSends("friends", "apply_list", {{"start_pos", 0}, {"count", 10}});
    ASSERT_TRUE(asks.datas && asks.datas->size() == 1u);
    EXPECT_EQ((*asks.datas)[0]["uid"], me);
    ASSERT_TRUE(otherSends("friends", "apply_operation", {{"uid", me}, {"op", 1}}).data);

    add->onBtnClose();
    friends->onBtnClose();
    env.runFor(1.f);
    friends = openFriends();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(pump([&] { return friends->friends().size() == 2u; }));
    EXPECT_EQ(friends->friends()[1]["uid"], otherUid);
    EXPECT_EQ(friends->friends()[1]["name"], "鲍勃");

    // A gift of two of the five herbicides of the farm's welcome mail, received.
    const int herbicide = fw::EC_PropCid::HerbicideCid;
    const auto mine =
        web(fw::G::NetConfig().BaseWebUrl + "getmyemaillist&userid=" + std::to_string(me));
    ASSERT_TRUE(mine);
    for (const Json& m : (*mine)["data"]["EmailList"]) {
        if (m["tool_type"] != herbicide) continue;
        std::optional<fw::NetReply> got;
        fw::G::NetClient().SendData("person", "recv_mail", {{"gid", m["eid"]}},
                                    [&](const fw::NetReply& r) { got = r; });
        ASSERT_TRUE(pump([&] { return got.has_value(); }));
        ASSERT_TRUE(got->data);
    }
    mgr<fw::PropDataMgr>().change(herbicide, 5, fw::EC_updateType::reset);
    friends->onBtnGift(otherUid);
    auto* gift = await<fw::SongLiLayer>();
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->current(), herbicide);
    gift->amountBox()->openKeyboard();
    gift->amountBox()->insertText("2");
    gift->amountBox()->closeKeyboard(true);
    ASSERT_EQ(gift->amount(), 2);
    gift->onOK();
    ASSERT_TRUE(gift->sending());
    ASSERT_TRUE(pump([&] { return !gift->sending(); }));
    const auto toasts = fwtest::toastTexts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "赠送成功");
    ASSERT_TRUE(gone<fw::SongLiLayer>());
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(herbicide), 3);

    // It waits in the other's mailbox as the prop, from the client's player.
    const auto list =
        web(fw::G::NetConfig().BaseWebUrl + "getmyemaillist&userid=" + std::to_string(otherUid));
    ASSERT_TRUE(list);
    const Json* gifted = nullptr;
    for (const Json& m : (*list)["data"]["EmailList"]) {
        if (m["tool_type"] == herbicide && m["tool_num"] == 2) gifted = &m;
    }
    ASSERT_NE(gifted, nullptr);
    EXPECT_EQ((*gifted)["name"], base().name);
    const fw::NetReply opened = otherSends("person", "recv_mail", {{"gid", (*gifted)["eid"]}});
    ASSERT_TRUE(opened.data);
    EXPECT_EQ((*opened.data)["get_item_id"], herbicide);
    EXPECT_EQ((*opened.data)["count"], 2);
    standin->stop();
}

}  // namespace
