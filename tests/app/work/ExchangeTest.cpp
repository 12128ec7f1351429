// The crystal exchange over loopback: the price and the day's limit checked before the
// dialog, an exchange confirmed and paid once with the tier buttons held until the answer,
// the answers of a refusal and of a time-out, one answer for an exchange queued while the
// client logs in again, and a cancelled dialog.
#include <optional>

#include "WorkFixture.h"
#include "app/lobby/popui/DialogWd.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/manager/WorkEvents.h"
#include "app/network/cmd.h"
#include "standin/game/GameServer.h"

namespace worktest {
namespace {

using fw::GoldDuiHuan;

class Exchange : public WorkFixture {
  protected:
    GoldDuiHuan* openExchange(std::int64_t crystals) {
        giveCrystals(crystals);
        view_ = openWork();
        view_->onClickDuiHuang();
        advance(0.5f);
        return find<GoldDuiHuan>();
    }
    static bool tierEnabled(GoldDuiHuan* g, int tier) {
        const std::string path = "frame.tier" + std::to_string(tier) + ".BtnTixian";
        return dynamic_cast<eng::Widget*>(g->getResourceNode()->getChildByPath(path))->isEnabled();
    }
    static std::string left(GoldDuiHuan* g, int tier) {
        return g->labelOf(("frame.tier" + std::to_string(tier) + ".left").c_str());
    }
    fw::DialogWd* confirmTier(GoldDuiHuan* g, int tier) {
        g->onDuiHuan(tier);
        advance(0.3f);
        return find<fw::DialogWd>();
    }

    fw::DaGongView* view_ = nullptr;
};

TEST_F(Exchange, TheTierPriceIsCheckedBeforeTheDialog) {
    GoldDuiHuan* g = openExchange(649);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->labelOf("frame.crystal.count"), "649");
    EXPECT_EQ(g->labelOf("frame.tier0.cost"), "消耗结晶:650");
    EXPECT_EQ(g->labelOf("frame.tier2.cost"), "消耗结晶:3500");
    EXPECT_EQ(left(g, 1), "剩余次数:1");
    g->onDuiHuan(0);
    advance(0.3f);
    EXPECT_EQ(lastToast(), GoldDuiHuan::kTooFew);
    EXPECT_EQ(find<fw::DialogWd>(), nullptr);

    giveCrystals(1);
    work().requestMyCrystal();
    ASSERT_TRUE(answered([] { return base().getCrystal() == 650; }));
    EXPECT_NE(confirmTier(g, 0), nullptr);
}

TEST_F(Exchange, AConfirmedExchangeIsPaidOnceAndEndsTheDay) {
    GoldDuiHuan* g = openExchange(1600);
    ASSERT_NE(g, nullptr);
    fw::DialogWd* dialog = confirmTier(g, 1);
    ASSERT_NE(dialog, nullptr);
    dialog->onConfirm();
    EXPECT_TRUE(g->waiting());
    EXPECT_FALSE(tierEnabled(g, 0));
    // No second exchange while the first is answered: no dialog, no toast.
    const auto dialogs = [g] {
        int n = 0;
        for (const auto& c : g->getChildren()) n += dynamic_cast<fw::DialogWd*>(c.get()) != nullptr;
        return n;
    };
    const int before = dialogs();
    const std::size_t toastsBefore = fwtest::toastTexts().size();
    g->onDuiHuan(1);
    EXPECT_EQ(dialogs(), before);
    EXPECT_EQ(fwtest::toastTexts().size(), toastsBefore);

    ASSERT_TRUE(answered([g] { return !g->waiting(); }));
    EXPECT_EQ(lastToast(), "兑换成功,请留意微信到账");
    EXPECT_TRUE(tierEnabled(g, 0));
    EXPECT_EQ(g->labelOf("frame.crystal.count"), "100");
    EXPECT_EQ(view_->crystalText(), "100");
    EXPECT_EQ(serverBalance(Currency::Crystal), 100);
    const auto paid = exchanges();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].fen, 200);
    EXPECT_EQ(paid[0].cost, 1500);
    for (int tier = 0; tier < 3; ++tier) EXPECT_EQ(left(g, tier), "剩余次数:0");

    // Every tier now meets the day's limit, whatever tier was used.
    giveCrystals(5000);
    work().requestMyCrystal();
    ASSERT_TRUE(answered([] { return base().getCrystal() == 5100; }));
    EXPECT_EQ(work().getDuiHuanCount(), 1);
    for (int tier = 0; tier < 3; ++tier) {
        g->onDuiHuan(tier);
        EXPECT_EQ(lastToast(), GoldDuiHuan::kLimitReached) << tier;
    }
    advance(0.3f);
    EXPECT_EQ(find<fw::DialogWd>(), nullptr);
    EXPECT_EQ(exchanges().size(), 1u);

    g->onDuiHuanRecord();
    advance(0.5f);
    auto* record = find<fw::JBRecord>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind(), fw::JBRecord::Exchanges);
}

TEST_F(Exchange, RefusalsAndTimeOutsPayNothing) {
    GoldDuiHuan* g = openExchange(700);
    ASSERT_NE(g, nullptr);
    // A refusal without the server's words: the catalogue's text of the code.
    server.once(
        "work", "exchange",
        standin::game::script::reply({{"rst", {{"err", 7}, {"err_dec", ""}}}, {"crystal", 700}}));
    confirmTier(g, 0)->onConfirm();
    ASSERT_TRUE(answered([g] { return !g->waiting(); }));
    EXPECT_EQ(lastToast(), fw::cmd::err(7));
    EXPECT_EQ(g->labelOf("frame.crystal.count"), "700");

    // No answer: the time-out ends the wait, nothing is paid, the buttons work again.
    std::vector<std::string> answers;
    fw::ScopedSubscription heard = fw::G::app().on(fw::kDuiHuanFinish, [&answers](const Json& a) {
        if (a["resp"]["err"] == -1) answers.push_back(a["resp"]["err_dec"]);
    });
    server.once("work", "exchange", standin::game::script::drop());
    confirmTier(g, 0)->onConfirm();
    EXPECT_TRUE(g->waiting());
    for (int i = 0; i < 80 && g->waiting(); ++i) advance(0.1f);
    EXPECT_FALSE(g->waiting());
    EXPECT_TRUE(tierEnabled(g, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].empty());
    EXPECT_EQ(toasts(answers[0]), 1);
    EXPECT_EQ(serverBalance(Currency::Crystal), 700);
    EXPECT_TRUE(exchanges().empty());
    EXPECT_EQ(work().getDuiHuanCount(), 0);
    EXPECT_NE(confirmTier(g, 0), nullptr);
}

TEST_F(Exchange, AnExchangeQueuedWhileTheClientLogsInAgainIsAnsweredOnce) {
    GoldDuiHuan* g = openExchange(1600);
    ASSERT_NE(g, nullptr);
    std::vector<std::int64_t> answers;
    fw::ScopedSubscription heard = fw::G::app().on(fw::kDuiHuanFinish, [&answers](const Json& a) {
        answers.push_back(a["resp"]["err"].get<std::int64_t>());
    });
    fw::DialogWd* dialog = confirmTier(g, 1);
    ASSERT_NE(dialog, nullptr);
    // The connection drops, and the exchange is confirmed as the loss is told, before the
    // client has logged in again (on loopback that takes no longer than a frame).
    server.once("auth", "update", standin::game::script::closeConnection());
    std::optional<bool> queued;
    fw::G::NetClient().SendData("auth", "update", Json{{"ignore", 0}}, [&](const fw::NetReply&) {
        EXPECT_NE(fw::G::NetClient().getNetState(), fw::NetState::Logined);
        dialog->onConfirm();
        queued = answers.empty() && g->waiting();
    });
    ASSERT_TRUE(answered([&] { return queued.has_value(); }));
    EXPECT_TRUE(*queued) << "queued: neither a failure nor an answer";
    ASSERT_TRUE(answered([g] { return !g->waiting(); }));
    advance(1);
    EXPECT_EQ(answers, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(lastToast(), "兑换成功,请留意微信到账");
    EXPECT_EQ(serverBalance(Currency::Crystal), 100);
    EXPECT_EQ(exchanges().size(), 1u);
}

TEST_F(Exchange, ACancelledDialogSendsNothing) {
    GoldDuiHuan* g = openExchange(4000);
    ASSERT_NE(g, nullptr);
    fw::DialogWd* dialog = confirmTier(g, 2);
    ASSERT_NE(dialog, nullptr);
    dialog->onCancel();
    advance(1);
    EXPECT_EQ(find<fw::DialogWd>(), nullptr);
    EXPECT_FALSE(g->waiting());
    EXPECT_EQ(serverBalance(Currency::Crystal), 4000);
    EXPECT_TRUE(exchanges().empty());
}

}  // namespace
}  // namespace worktest
