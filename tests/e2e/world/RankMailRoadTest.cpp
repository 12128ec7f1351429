// The ranking and mail screens, which open by their paths, against the stand-in program:
// today's board with the player among made-up players; the farm's welcome gifts read,
// claimed one and then all, and deleted; after a restart of both programs the deleted mail
// is still gone. Yesterday's board, the poster and the luck tip, also by their paths.
#include <optional>

#include "WorldRoad.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/InviteFriendLayer.h"
#include "app/lobby/popui/MailView.h"
#include "app/lobby/popui/RankView.h"
#include "app/lobby/popui/YesterdayRank.h"
#include "app/lobby/popui/YiJianLingQuView.h"
#include "app/lobby/popui/redPackTishiView.h"
#include "app/network/NetEvents.h"
#include "engine/ui/Text.h"

namespace {

using eng::Json;
using worldroad::findView;
using worldroad::WorldRoad;

class RankMailRoad : public WorldRoad {
  protected:
    static eng::Node* screen() { return fw::G::app().getRunningScene(); }
    // Opens the screen of the path in the lobby's popup layer: no lobby entry opens it.
    static void openInLobby(const char* path) {
        auto* lobby = findView<fw::NewLobbyScene>(screen());
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(lobby->openPopup(path), nullptr) << path;
    }
    template <class V>
    V* await() {
        V* v = nullptr;
        pump([&] { return (v = findView<V>(screen())) != nullptr; });
        return v;
    }
    static std::string status(fw::MailView* v) {
        auto* t = dynamic_cast<eng::Text*>(v->getResourceNode()->getChildByPath("bg.Text_status"));
        return t && t->isVisible() ? t->getString() : "";
    }
};

TEST_F(RankMailRoad, RankingsAndTheMailbox) {
    startStandin();
    startClient();
    if (!loginToLobby()) {
        standin->stop();
        FAIL() << standin->log();
    }

    openInLobby(fw::RankView::kPath);
    auto* rank = await<fw::RankView>();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(pump([&] { return !rank->rows().empty(); }));
    EXPECT_GT(rank->rows().size(), fw::RankView::kPageRows) << "made-up players fill the board";
    EXPECT_EQ(rank->pageCount(), 2);
    rank->onChangePage(2);
    EXPECT_EQ(rank->curPage(), 2);

    // The poster over the screen, and yesterday's board through its hidden button's handler.
    rank->onYaoQingHaoy();
    auto* poster = findView<fw::InviteFriendLayer>(rank);
    ASSERT_NE(poster, nullptr);
    poster->onBtnClose();
    env.runFor(1.f);
    EXPECT_EQ(findView<fw::InviteFriendLayer>(rank), nullptr);
    rank->onYesterdayRank();
    auto* yesterday = findView<fw::YesterdayRank>(rank);
    ASSERT_NE(yesterday, nullptr);
    ASSERT_TRUE(pump([&] { return !yesterday->rows().empty(); }));
    EXPECT_EQ(yesterday->ownRow(), nullptr);
    yesterday->onClose();
    env.runFor(1.f);
    rank->onClose();
    env.runFor(1.f);  // the close animation
    EXPECT_EQ(findView<fw::RankView>(screen()), nullptr);

    // The luck tip with the value the stand-in keeps, and its way to the ranking screen.
    std::optional<Json> lucky;
    auto heard = fw::G::app().on(fw::kBankMyLucky, [&](const Json& reply) { lucky = reply; });
    fw::ViewPtr tip = fw::G::app().createView(fw::redPackTishiView::kPath);
    screen()->addChild(tip);
    ASSERT_TRUE(pump([&] { return lucky.has_value(); }));
    heard.remove();
    ASSERT_TRUE(lucky->contains("data")) << lucky->dump();
    auto* luck = dynamic_cast<eng::Text*>(tip->getResourceNode()->getChildByPath("bgFrame.luck"));
    ASSERT_NE(luck, nullptr);
    EXPECT_EQ(luck->getString(), (*lucky)["data"]["HotVal"].dump());
    static_cast<fw::redPackTishiView*>(tip.get())->onClickRank();
    auto* board3 = findView<fw::RankView>(tip.get());
    ASSERT_NE(board3, nullptr);
    ASSERT_TRUE(pump([&] { return !board3->rows().empty(); }));
    EXPECT_EQ(board3->board(), 3);
    tip->removeFromParent();

    openInLobby(fw::MailView::kPath);
    auto* box = await<fw::MailView>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(pump([&] { return box->mails().size() == 5; })) << status(box);

    // One mail read and claimed: the reward popup, and its delete button.
    const std::int64_t first = box->mails()[0]["eid"];
    box->openDetails(first);
    box->onReceiveMail();
    fw::CongratulationsView* one = nullptr;
    ASSERT_TRUE(pump([&] { return (one = findView<fw::CongratulationsView>(box)) != nullptr; }));
    EXPECT_EQ(one->awards().size(), 1u);
    one->onClose(nullptr);
    env.runFor(1.f);
    EXPECT_EQ(findView<fw::CongratulationsView>(box), nullptr);

    // The other four at once.
    box->onGetAll();
    box->onYiJianLingQu();
    fw::YiJianLingQuView* all = nullptr;
    ASSERT_TRUE(pump([&] { return (all = findView<fw::YiJianLingQuView>(box)) != nullptr; }));
    EXPECT_EQ(all->entries().size(), 4u);
    all->onClose();
    env.runFor(1.f);

    box->onDeleteAll();
    box->onDeletemails();
    ASSERT_TRUE(pump([&] { return box->mails().empty(); }));
    EXPECT_EQ(status(box), "暂无邮件信息");
    box->onClose();

    ASSERT_TRUE(restartBoth()) << standin->log();
    openInLobby(fw::MailView::kPath);
    box = await<fw::MailView>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(pump([&] { return status(box) == "暂无邮件信息"; }))
        << "deleted mail stays deleted";
    EXPECT_TRUE(box->mails().empty());
}

}  // namespace
