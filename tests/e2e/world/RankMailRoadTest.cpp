// The lobby's ranking and mail entries against the stand-in program: today's board with
// the player among made-up players; the farm's welcome gifts read, claimed one and then all,
// and deleted; after a restart of both programs the deleted mail is still gone.
#include "WorldRoad.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/MailView.h"
#include "app/lobby/popui/RankView.h"
#include "app/lobby/popui/YiJianLingQuView.h"
#include "engine/ui/Text.h"

namespace {

using eng::Json;
using worldroad::WorldRoad;

// The first view of type V in the tree under `node`.
template <class V>
V* find(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* v = dynamic_cast<V*>(node)) return v;
    for (const auto& c : node->getChildren()) {
        if (V* v = find<V>(c.get())) return v;
    }
    return nullptr;
}

class RankMailRoad : public WorldRoad {
  protected:
    static eng::Node* screen() { return fw::G::app().getRunningScene(); }
    static void tapLobby(const std::string& handler) {
        auto* lobby = find<fw::NewLobbyScene>(screen());
        ASSERT_NE(lobby, nullptr);
        lobby->callEventFunc(handler);
    }
    template <class V>
    V* await() {
        V* v = nullptr;
        pump([&] { return (v = find<V>(screen())) != nullptr; });
        return v;
    }
    static std::string status(fw::MailView* v) {
        auto* t = dynamic_cast<eng::Text*>(v->getResourceNode()->getChildByPath("bg.Text_status"));
        return t && t->isVisible() ? t->getString() : "";
    }
};

TEST_F(RankMailRoad, RankingsAndTheMailboxFromTheLobby) {
    startStandin();
    startClient();
    if (!loginToLobby()) {
        standin->stop();
        FAIL() << standin->log();
    }

    tapLobby("onRank");
    auto* rank = await<fw::RankView>();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(pump([&] { return !rank->rows().empty(); }));
    EXPECT_GT(rank->rows().size(), fw::RankView::kPageRows) << "made-up players fill the board";
    EXPECT_EQ(rank->pageCount(), 2);
    rank->onChangePage(2);
    EXPECT_EQ(rank->curPage(), 2);
    rank->onClose();
    env.runFor(1.f);  // the close animation
    EXPECT_EQ(find<fw::RankView>(screen()), nullptr);

    tapLobby("onMail");
    auto* box = await<fw::MailView>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(pump([&] { return box->mails().size() == 5; })) << status(box);

    // One mail read and claimed: its result, and its delete button.
    const std::int64_t first = box->mails()[0]["eid"];
    box->openDetails(first);
    box->onReceiveMail();
    fw::YiJianLingQuView* one = nullptr;
    ASSERT_TRUE(pump([&] { return (one = find<fw::YiJianLingQuView>(box)) != nullptr; }));
    EXPECT_EQ(one->entries().size(), 1u);
    one->onClose();
    env.runFor(1.f);
    EXPECT_EQ(find<fw::YiJianLingQuView>(box), nullptr);

    // The other four at once.
    box->onGetAll();
    box->onYiJianLingQu();
    fw::YiJianLingQuView* all = nullptr;
    ASSERT_TRUE(pump([&] { return (all = find<fw::YiJianLingQuView>(box)) != nullptr; }));
    EXPECT_EQ(all->entries().size(), 4u);
    all->onClose();
    env.runFor(1.f);

    box->onDeleteAll();
    box->onDeletemails();
    ASSERT_TRUE(pump([&] { return box->mails().empty(); }));
    EXPECT_EQ(status(box), "暂无邮件信息");
    box->onClose();

    ASSERT_TRUE(restartBoth()) << standin->log();
    tapLobby("onMail");
    box = await<fw::MailView>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(pump([&] { return status(box) == "暂无邮件信息"; }))
        << "deleted mail stays deleted";
    EXPECT_TRUE(box->mails().empty());
}

}  // namespace
