// A visit to another player's farm against the stand-in program: the client's player takes
// produce from a second player's farm (paid once), leaves a message there, which the
// farm's message list then holds and the next visit's scroller plays with its face, and
// goes home through the curtain to a lobby and a farm as they were.
#include "WorldRoad.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendInteractionLayer.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/friends/popTalkUi.h"
#include "app/network/NetEvents.h"
#include "app/network/NetTestSupport.h"
#include "app/widgets/RichTextFormat.h"

namespace {

using eng::Json;
using worldroad::findView;
using worldroad::WorldRoad;

class FriendVisitRoad : public WorldRoad {
  protected:
    static eng::Node* screen() { return eng::Director::getInstance()->getRunningScene(); }
    template <class V>
    V* await() {
        V* v = nullptr;
        pump([&] { return (v = findView<V>(screen())) != nullptr; });
        return v;
    }
    // A second player, logged in over a socket of its own; its id.
    std::uint64_t secondPlayer() {
        loginOther("neighbour", "邻居");
        return static_cast<std::uint64_t>(otherUid);
    }
    static fw::FriendInteractionDataMgr& visit() { return mgr<fw::FriendInteractionDataMgr>(); }
    int ripePlot() {
        for (const Json& p : visit().getOrchardInfo()["info"]) {
            if (p["steal"].get<std::int64_t>() > 0) return p["idx"].get<int>();
        }
        return 0;
    }
};

TEST_F(FriendVisitRoad, StealLeaveAMessageAndComeHome) {
    startStandin();
    startClient();
    if (!loginToLobby()) {
        standin->stop();
        FAIL() << standin->log();
    }
    const std::uint64_t neighbour = secondPlayer();
    const Json farmBefore = field();
    const double coinsBefore = base().getGoldCoin();

    visit().inFriendsOrchard(static_cast<std::int64_t>(neighbour));
    auto* farm = await<fw::FriendInteractionLayer>();
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->text("headFriend.Text_name"), "邻居");
    const int plot = ripePlot();
    ASSERT_GT(plot, 0);
    const double stolen = visit().getOrchardInfo()["info"][plot - 1]["steal"].get<double>();
    int answers = 0;
    fw::ScopedSubscription heard =
        fw::G::app().on(fw::kStealItemState, [&answers](int, bool) { ++answers; });
    visit().sendStealFruit(plot);
    ASSERT_TRUE(pump([&] { return answers == 1; }));
    EXPECT_DOUBLE_EQ(base().getGoldCoin(), coinsBefore + stolen);
    visit().sendStealFruit(plot);  // taken already today: nothing more
    ASSERT_TRUE(pump([&] { return answers == 2; }));
    EXPECT_DOUBLE_EQ(base().getGoldCoin(), coinsBefore + stolen);

    // A message needs level 5 on both sides: the videos' experience takes the player there.
    for (int i = 0; i < 30 && serverRecord()["role"]["level"] < fw::popTalkUi::kLevelNeeded; ++i) {
        std::optional<fw::NetReply> watched;
        fw::G::NetClient().SendData("video", "finish",
                                    {{"info",
                                      {{"adc_type", 1},
                                       {"adv_location", 1000},
                                       {"adv_show_id", "acs-level-" + std::to_string(i)}}}},
                                    [&](const fw::NetReply& r) { watched = r; });
        ASSERT_TRUE(pump([&] { return watched.has_value(); }));
    }
    ASSERT_GE(serverRecord()["role"]["level"], fw::popTalkUi::kLevelNeeded);
    base().level = fw::popTalkUi::kLevelNeeded;
    farm->onLiuYan();
    auto* talk = await<fw::popTalkUi>();
    ASSERT_NE(talk, nullptr);
    talk->tapFace(7);
    ASSERT_TRUE(pump([&] { return !talk->sending(); }));
    env.runFor(1.f);
    EXPECT_EQ(findView<fw::popTalkUi>(screen()), nullptr);
    ASSERT_FALSE(farm->scroller()->queue().empty() && farm->scroller()->lane(1).empty());

    farm->onGoHome();
    env.runFor(4.f);
    EXPECT_EQ(findView<fw::FriendInteractionLayer>(screen()), nullptr);
    EXPECT_TRUE(fw::G::MainGame().isLobby);
    EXPECT_EQ(field(), farmBefore);

    // The message is on the neighbour's farm: the next visit's scroller plays it.
    fw::G::LocalData().setLeaveMsgID(static_cast<std::int64_t>(neighbour), -1);
    visit().inFriendsOrchard(static_cast<std::int64_t>(neighbour));
    farm = await<fw::FriendInteractionLayer>();
    ASSERT_NE(farm, nullptr);
    ASSERT_TRUE(pump([&] { return !farm->scroller()->lane(1).empty(); }));
    EXPECT_NE(farm->scroller()->lane(1)[0].label->getData().find("bq_hj.png"), std::string::npos);
    EXPECT_EQ(farm->scroller()->lane(1)[0].msgid.has_value(), true);
}

}  // namespace
