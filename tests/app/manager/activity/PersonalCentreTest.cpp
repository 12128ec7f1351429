// The personal centre's record pages, withdrawal list and withdrawal, the invitee count's
// reuse, and the texts of times, sources, statuses and head frames.
#include "../ads/AdsFixture.h"
#include "app/cash/CashEvents.h"
#include "app/language/ToastProbe.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;
using Centre = fw::PersonalCenterDataMgr;

// Exercises the personal centre with its clock, payout and first-withdrawal flag replaced by plain
// fields. A test moves time through now, reads what was paid from withdrawn, and answers recorded
// commands itself, so each reply's effect on lists, events and toasts can be seen separately.
class PersonalCentre : public fwtest::AdsFixture {
  protected:
    PersonalCentre() {
        auto& l = centre().links();
        l.server.send = recordingSend();
        l.monotonic = [this] { return now; };
        // Payments are added up, not overwritten, so an unwanted second payout would show in the
        // sum.
        l.withdrawRedEnvelopes = [this](double v) { withdrawn += v; };
        l.firstWithdrawShown = [this] { return shown; };
        l.markFirstWithdrawShown = [this] { shown = 1; };
    }
    Centre& centre() { return fw::G::MainGame().get<Centre>(); }
    // Counts run upwards from 100, and get_add is 1 in odd rows, so two rows are enough to cover
    // both source texts.
    static fw::NetReply records(int n, int source = 7) {
        fw::NetReply r;
        r.code = 200;
        r.datas = Json::array();
        for (int i = 0; i < n; ++i) {
            r.datas->push_back(
                {{"info",
                  {{"date", 0}, {"count", 100 + i}, {"source", source}, {"get_add", i % 2}}}});
        }
        return r;
    }
    // The outcome sits under resp while the outer code stays 200, so a refused withdrawal also
    // arrives as a successful reply.
    static fw::NetReply withdrawReply(Json resp) {
        fw::NetReply r;
        r.code = 200;
        r.data = Json{{"resp", std::move(resp)}};
        return r;
    }
    double now = 100;
    double withdrawn = 0;
    int shown = 0;
};

TEST_F(PersonalCentre, PagesGrowTheListAndAPageFromTheStartEmptiesIt) {
    auto& events = listen(fw::kUpdateGoldData);
    centre().sendGold(1, 10);
    // Callers count rows from 1 and the server from 0, so a start of 1 is sent as 0.
    EXPECT_EQ(sentOf("person", "gold_record")[0].request, (Json{{"start_pos", 0}, {"count", 10}}));
    sentOf("person", "gold_record")[0].done(records(2));
    ASSERT_EQ(centre().getgoldData().size(), 2u);
    const Centre::Row& first = centre().getgoldData()[0];
    // Record rows show time at UTC+8, so second 0 appears as eight in the morning.
    EXPECT_EQ(first.date, "1970-01-01 08:00:00");
    EXPECT_EQ(first.count, 100);
    EXPECT_EQ(first.source, "其他奖励7");
    // The second row has get_add set, which appends the extra-award suffix to the same source
    // text.
    EXPECT_EQ(centre().getgoldData()[1].source, "其他奖励7(额外奖励)");

    centre().sendGold();  // from the list length plus 1
    // Two rows are held, so the next page starts at row 3, which is position 2 on the wire.
    EXPECT_EQ(sentOf("person", "gold_record")[1].request["start_pos"], 2);
    sentOf("person", "gold_record")[1].done(records(2));
    // Rows must be matched to the page that was asked for, otherwise a repeated reply would leave
    // six rows here.
    sentOf("person", "gold_record")[1].done(records(2));  // the same page again adds nothing
    EXPECT_EQ(centre().getgoldData().size(), 4u);

    centre().sendGold(1, 10);
    // Even when the reply is an error, a request from row 1 leaves the old rows gone.
    sentOf("person", "gold_record")[2].done(errorReply(0x11));
    EXPECT_TRUE(centre().getgoldData().empty());
    // Four replies were given, and each raised the event, including the repeated page and the
    // error.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(PersonalCentre, WithdrawalRowsAndStatusTexts) {
    centre().sendWithdrawRecord();
    fw::NetReply r;
    r.code = 200;
    r.datas = Json::array({{{"cash_cal", 50}, {"cash_tm", 0}, {"cash_status", 3}},
                           {{"cash_cal", 60}, {"cash_tm", 0}, {"cash_status", 4}}});
    sentOf("person", "person_withdraw_record_new")[0].done(r);
    ASSERT_EQ(centre().getwithdrawData().size(), 2u);
    EXPECT_EQ(centre().getwithdrawData()[0].status, "提现被拒绝");
    EXPECT_EQ(centre().getwithdrawData()[1].status, "");
    // Unlike the record rows, this helper adds no hours and gives plain UTC.
    EXPECT_EQ(Centre::getTimeStr(0), "1970-01-01 00:00:00");
    EXPECT_EQ(centre().getHead(), "common/box/head_da1.png");
    // Picture names count from 1 and frames from 0, so frame 7 uses head_da8; without an argument
    // the first is taken.
    EXPECT_EQ(centre().getHead(7), "common/box/head_da8.png");
}

TEST_F(PersonalCentre, AWithdrawalPaysOutOnceTheServerConfirms) {
    auto& done = listen(fw::kUpdateWithdrawData);
    auto& firstTime = listen(fw::kPersonData);
    auto& errors = listen(fw::kUpdateErrorState);
    auto& notices = listen(fw::kOpenPopNotice);

    centre().sendWithdraw(3, 5000, 50, 0);
    // The fourth argument does not appear in the request, and value and money are nested under
    // req.
    EXPECT_EQ(sentOf("person", "withdraw")[0].request,
              (Json{{"id", 3}, {"req", {{"value", 5000}, {"money", 50}}}}));
    sentOf("person", "withdraw")[0].done(withdrawReply({{"money", 50}, {"value", 5000}}));
    EXPECT_EQ(withdrawn, 5000);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].json(0), 50);
    // The reply carries no id, so the event's second value must be remembered from the request.
    EXPECT_EQ(done[0].json(1), 3);
    // The first success finds the flag at 0, raises this event and sets the flag, so the second
    // success stays quiet.
    EXPECT_EQ(firstTime.size(), 1u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].json(0), "提现成功");

    centre().sendWithdraw(3, 5000, 50, 0);  // the flag is set now
    sentOf("person", "withdraw")[1].done(withdrawReply({{"money", 50}, {"value", 5000}}));
    EXPECT_EQ(firstTime.size(), 1u);

    centre().sendWithdraw(4, 100, 1, 2);
    // An err inside resp turns the reply into a refusal: the server's own text is shown and
    // nothing is paid.
    sentOf("person", "withdraw")[2].done(withdrawReply({{"err", 2}, {"err_dec", "额度不足"}}));
    run();
    EXPECT_EQ(fwtest::toastTexts().back(), "额度不足");
    centre().sendWithdraw(4, 100, 1, 2);
    sentOf("person", "withdraw")[3].done(errorReply(0x11));
    fw::NetReply lost;
    lost.socket = 0;
    centre().sendWithdraw(4, 100, 1, 2);
    sentOf("person", "withdraw")[4].done(lost);
    // Refusal, error code and lost connection each raise the error event. The sum stays at 10000,
    // from the two confirmed payouts of 5000.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(withdrawn, 10000);
}

TEST_F(PersonalCentre, AFreshInviteeCountIsReusedForThirtySeconds) {
    auto& counts = listen(fw::kSonCountData);
    centre().sendSonCount(1, 500);
    fw::NetReply r;
    r.code = 200;
    r.data = Json{{"type", 1}, {"count", 4}};
    sentOf("primary", "get_son_count")[0].done(r);
    // Exactly 30 seconds still counts as fresh: the listener is told again from the held answer
    // and no command goes out. One second later a new one does.
    now += 30;
    centre().sendSonCount(1, 500);
    EXPECT_EQ(sentOf("primary", "get_son_count").size(), 1u);
    EXPECT_EQ(counts.size(), 2u);
    now += 1;
    centre().sendSonCount(1, 500);
    EXPECT_EQ(sentOf("primary", "get_son_count").size(), 2u);
}

}  // namespace
