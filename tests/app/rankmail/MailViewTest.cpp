/*
 * Plays the mail server for the mailbox view. The fixture replaces two links of the mail manager:
 * fetching a list answers at once over the bus with what the test prepared, and sending merely
 * stores the request with its reply function. A test thus decides when, in what order and with
 * what result each answer comes. It calls the view's handlers as a player's taps would, then looks
 * at the stored requests, the buttons and result windows, and the amounts in the managers.
 */
#include <functional>
#include <map>
#include <optional>

#include "RankMailFixture.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/MailView.h"
#include "app/lobby/popui/YiJianLingQuView.h"
#include "app/manager/MailDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/PropDataMgr.h"
#include "app/network/NetEvents.h"
#include "app/network/NetReply.h"
#include "app/public/Enumerations.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"
#include "mvc/Bus.h"

namespace rankmail {
namespace {

using fw::MailView;
using fw::NetReply;

// Builds one mail as the server lists it. Status 0 is unclaimed and 1 claimed; num is the raw
// amount, which is 10000 to the yuan for money and grams for water.
Json mail(std::int64_t eid, int kind, double num, int status = 0,
          const std::string& name = "阿花") {
    return {{"eid", eid},         {"tool_type", kind},
            {"tool_num", num},    {"tm", "2026-12-27 08:00"},
            {"n_status", status}, {"name", name}};
}

// A successful claim: code and err keep their defaults, and gid carries the eid of the mail that
// was claimed.
NetReply claimReply(std::int64_t gid, int item, double count) {
    NetReply r;
    r.data = Json{{"gid", gid}, {"get_item_id", item}, {"count", count}};
    return r;
}
// A refusal by the server: the reply arrives but has err filled, unlike one lost on the way, which
// a test below marks with a negative code.
NetReply serverError() {
    NetReply r;
    r.err = Json{{"code", 0x46}};
    return r;
}
// Result 0 means the mails are deleted; the deletion test uses 1 for a refusal.
NetReply deleted(int result) {
    NetReply r;
    r.data = Json{{"result", result}};
    return r;
}

// Both links read or write the members at the end of the class when they are called, so listOk and
// list must be set before a view opens. Requests are numbered by their place in sent, counting
// from 0.
class Mailbox : public RankMailFixture {
  protected:
    struct Sent {
        std::string cmd;
        Json request;
        fw::links::ReplyFn done;
    };
    Mailbox() {
        auto& links = mgr<fw::MailDataMgr>().links();
        // Answers before the call returns. Without a list, the notice carries a null body.
        links.fetchList = [this] {
            fw::bus::notify(fw::kMailListSecuccs, listOk, list.value_or(Json()));
        };
        links.send = [this](std::string_view, std::string_view cmd, const Json& request,
                            fw::links::ReplyFn done) {
            // The reply function is kept and not called, so the view goes on waiting until the
            // test answers.
            sent.push_back({std::string(cmd), request, std::move(done)});
            return 1;
        };
    }
    MailView* openWith(const Json& mails) {
        list = Json{{"code", 0}, {"data", {{"EmailList", mails}}}};
        return open<MailView>(MailView::kPath);
    }
    static std::vector<std::int64_t> ids(const Json& mails) {
        std::vector<std::int64_t> out;
        for (const Json& m : mails) out.push_back(m["eid"].get<std::int64_t>());
        return out;
    }
    static bool buttonShown(MailView* v, const char* name) {
        return shown(v->getResourceNode(), std::string("GiftInfo.frame.") + name);
    }
    // The result window of that kind opened over the mailbox, if any.
    template <class R = fw::YiJianLingQuView>
    static R* result(MailView* v) {
        // Looks at direct children only and gives the first of the type, or null. The view keeps
        // ownership.
        for (const auto& c : v->getChildren()) {
            if (auto* r = dynamic_cast<R*>(c.get())) return r;
        }
        return nullptr;
    }
    static fw::CongratulationsView* single(MailView* v) {
        return result<fw::CongratulationsView>(v);
    }
    // A request that was never sent makes at() throw. The entry stays in place after an answer, so
    // a test can deliver the same reply twice.
    void answer(std::size_t i, const NetReply& reply) { sent.at(i).done(reply); }

    bool listOk = true;
    std::optional<Json> list;
    std::vector<Sent> sent;
};

TEST_F(Mailbox, EveryFailedListShowsNoMailAndAListShowsUnclaimedFirst) {
    // The failures are a failed fetch that still carries a mail, an error code, data without a
    // list, an empty list and no body at all. They must look the same to the player, and the mail
    // in the first one must not get into the view.
    struct Case {
        bool ok;
        std::optional<Json> reply;
    } failures[] = {
        {false, Json{{"code", 0}, {"data", {{"EmailList", Json::array({mail(1, 9, 1)})}}}}},
        {true, Json{{"code", 3}, {"data", {{"EmailList", Json::array()}}}}},
        {true, Json{{"code", 0}, {"data", Json::object()}}},
        {true, Json{{"code", 0}, {"data", {{"EmailList", Json::array()}}}}},
        {true, std::nullopt}};
    for (const Case& c : failures) {
        listOk = c.ok;
        list = c.reply;
        auto* v = open<MailView>(MailView::kPath);
        EXPECT_EQ(text(v->getResourceNode(), "bg.Text_status"), "暂无邮件信息")
            << (c.reply ? c.reply->dump() : "none");
        EXPECT_TRUE(v->mails().empty());
    }
    listOk = true;
    auto* v = openWith(
        Json::array({mail(1, 9, 1, 1), mail(2, 10, 1), mail(3, 0, 1, 1), mail(4, 400, 1)}));
    // Unclaimed mails move to the front and each group keeps the order it was sent in: 2 and 4,
    // then 1 and 3.
    EXPECT_EQ(ids(v->mails()), (std::vector<std::int64_t>{2, 4, 1, 3}));
    EXPECT_FALSE(shown(v->getResourceNode(), "bg.Text_status"));
    EXPECT_TRUE(mgr<fw::MailDataMgr>().hasUnclaimed());
}

TEST_F(Mailbox, GiftTextsByKind) {
    // Details put a colon before the amount, the panel brackets and an x before plain counts.
    // Money is divided by 10000, so 3000 is 0.3 yuan. Water stays in grams at 500 and turns to
    // kilograms with two decimals at 1500. An unknown kind is named null and still shows its
    // count.
    struct Case {
        Json mail;
        std::string details, panel;
    } cases[] = {
        {mail(1, 9, 3000), "邀请红包:0.3元", "邀请红包（0.3元）"},
        {mail(1, 1, 20000), "天山雪莲果:2元", "天山雪莲果（2元）"},
        {mail(1, 10, 500), "水滴:500g", "水滴（500g）"},
        {mail(1, 10, 1500), "水滴:1.50kg", "水滴（1.50kg）"},
        {mail(1, 400, 5), "除草剂:5", "除草剂（x5）"},
        {mail(1, 777, 2), "null:2", "null（x2）"},
        {mail(1, 5, 100), ":0.01元", "（0.01元）"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailView::amountText(c.mail, true), c.details) << c.mail.dump();
        EXPECT_EQ(MailView::amountText(c.mail, false), c.panel) << c.mail.dump();
    }
    EXPECT_EQ(MailView::giftOf(mail(1, 5, 1)).icon, "");
    EXPECT_EQ(MailView::giftOf(mail(1, 500, 1)).icon, "public/gongxi_chuchong.png");
    // Wide characters count double against the limit: eight of them fit, as do sixteen letters.
    // Nine are too many and are cut to seven with dots.
    EXPECT_EQ(MailView::senderText(mail(1, 0, 1, 0, "一二三四五六七八")),
              "送礼人:一二三四五六七八");
    EXPECT_EQ(MailView::senderText(mail(1, 0, 1, 0, "abcdefghijklmnop")),
              "送礼人:abcdefghijklmnop");
    EXPECT_EQ(MailView::senderText(mail(1, 0, 1, 0, "一二三四五六七八九")),
              "送礼人:一二三四五六七...");
}

TEST_F(Mailbox, ABatchResolvesByCountingWhateverTheOrderOfItsReplies) {
    // Failures come first, in the middle and last, and the replies also in reverse order. In the
    // second case the refused claim is answered last, so a failure too must be able to close the
    // batch. The final case has no success and opens no window.
    struct Case {
        std::vector<std::size_t> order;  // the order the replies come in
        std::vector<bool> fails;         // per claim (in id order): a server error
        bool transport = false;          // the failing one is lost on the way instead
        std::size_t entries;             // rows of the result; 0: none opens
    } cases[] = {
        {{0, 1, 2}, {false, true, false}, false, 2},
        {{1, 0}, {true, false}, false, 1},
        {{0, 1}, {true, false}, false, 1},
        {{0, 1}, {false, true}, true, 1},
        {{0}, {true}, false, 0},
    };
    // One success opens the reward popup, two or more the claim-all result.
    for (const Case& c : cases) {
        // Emptied so that the indices given to answer() start at 0 for this case.
        sent.clear();
        Json mails = Json::array();
        // Ids run from 10 and items from 300, all different, so nothing is summed and the number
        // of rows equals the number of successes.
        for (std::size_t i = 0; i < c.fails.size(); ++i)
            mails.push_back(mail(static_cast<std::int64_t>(10 + i), 300 + static_cast<int>(i), 1));
        auto* v = openWith(mails);
        v->onGetAll();
        v->onYiJianLingQu();
        // The claims all go out together, before any is answered, which is what lets the replies
        // overtake each other.
        ASSERT_EQ(sent.size(), c.fails.size());
        for (std::size_t k : c.order) {
            // Checked before each answer: a window that opened on the first success would fail
            // here at the next one.
            EXPECT_EQ(result(v), nullptr) << "nothing before the batch is answered";
            EXPECT_EQ(single(v), nullptr);
            const auto gid = static_cast<std::int64_t>(10 + k);
            NetReply lost;
            lost.code = -2;
            answer(k, !c.fails[k]   ? claimReply(gid, 300 + static_cast<int>(k), 1)
                      : c.transport ? lost
                                    : serverError());
        }
        fw::YiJianLingQuView* r = result(v);
        ASSERT_EQ(r != nullptr, c.entries > 1);
        if (r) {
            EXPECT_EQ(r->entries().size(), c.entries);
        }
        EXPECT_EQ(single(v) != nullptr, c.entries == 1);
        // Failed claims leave the pending set too; one left behind would keep its mail waiting for
        // a reply that has already come.
        EXPECT_TRUE(v->pending().empty());
    }
}

TEST_F(Mailbox, ClaimsOfOneItemAreSummedAndEachMailPaysOnce) {
    mgr<fw::ManorDataMgr>().baseData = Json{{"manor_cash", 100}};
    auto* v = openWith(Json::array(
        {mail(1, 9, 3000), mail(2, 9, 7000), mail(3, 10, 500), mail(4, 400, 2), mail(5, 400, 3)}));
    v->onGetAll();
    v->onYiJianLingQu();
    ASSERT_EQ(sent.size(), 5u);
    const std::pair<int, double> items[] = {{9, 3000}, {9, 7000}, {10, 500}, {400, 2}, {400, 3}};
    for (std::size_t i = 0; i < 5; ++i) {
        answer(i, claimReply(static_cast<std::int64_t>(i + 1), items[i].first, items[i].second));
        // The repeated reply must not be counted as one of the three still out, which would close
        // the batch early, nor pay its 7000 again.
        if (i == 1) answer(1, claimReply(2, 9, 7000));  // the same reply twice
    }
    fw::YiJianLingQuView* r = result(v);
    ASSERT_NE(r, nullptr);
    std::map<int, double> got;
    for (const auto& e : r->entries()) got[e.itemid] = e.value;
    // One row for each item: 3000 + 7000 = 10000 and 2 + 3 = 5.
    EXPECT_EQ(got, (std::map<int, double>{{9, 10000}, {10, 500}, {400, 5}}));
    // The raw amount is credited to the 100 set at the start, not the yuan that are displayed.
    EXPECT_EQ(mgr<fw::ManorDataMgr>().baseData->at("manor_cash"), 10100);
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(fw::PropDataMgr::kWater), 500);
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(400), 5);
    EXPECT_FALSE(mgr<fw::MailDataMgr>().hasUnclaimed());

    answer(4, claimReply(5, 400, 3));  // late, after the batch
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(400), 5);
}

TEST_F(Mailbox, ASingleClaimShowsDeleteOnlyOnceItIsConfirmed) {
    auto* v = openWith(Json::array({mail(1, 400, 2), mail(2, 300, 1)}));
    v->openDetails(1);
    EXPECT_TRUE(buttonShown(v, "Button_get"));
    EXPECT_FALSE(buttonShown(v, "Button_delete"));
    v->onReceiveMail();
    // Ignored while the first claim is unanswered, so a single request is sent.
    v->onReceiveMail();  // a second tap while the claim is out
    ASSERT_EQ(sent.size(), 1u);
    // While the claim is out neither button shows: claiming again or deleting the mail could cross
    // with the reply.
    EXPECT_FALSE(buttonShown(v, "Button_get"));
    EXPECT_FALSE(buttonShown(v, "Button_delete"));
    answer(0, serverError());
    EXPECT_TRUE(buttonShown(v, "Button_get")) << "a refused claim can be tried again";
    EXPECT_FALSE(buttonShown(v, "Button_delete"));
    EXPECT_EQ(result(v), nullptr);

    v->onReceiveMail();
    // The retry is a new request, hence index 1.
    answer(1, claimReply(1, 400, 2));
    EXPECT_TRUE(buttonShown(v, "Button_delete"));
    EXPECT_EQ(result(v), nullptr);
    ASSERT_NE(single(v), nullptr);
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(400), 2);
}

TEST_F(Mailbox, ASingleClaimShowsTheRewardPopupWhichPaysNothingMore) {
    mgr<fw::ManorDataMgr>().baseData = Json{{"manor_cash", 100}};
    // Each mail kind maps to a reward category, and the popup's texts differ from the mailbox's:
    // money has two decimals and a plus sign, so 3000 shows as +0.30 and 15000 as +1.50.
    struct Case {
        Json mail;
        int category;
        std::string amount, icon;
    } cases[] = {
        {mail(1, 9, 3000), fw::EC_DataType::MANOR_Red, "+0.30元", "public/gongxi_yqhongbao.png"},
        {mail(2, 1, 15000), fw::EC_DataType::LimitFruit_TS, "+1.50元",
         "animations/gongxihuode/img_fenhongzhong_2.png"},
        {mail(3, 10, 1500), fw::EC_DataType::Water, "+1.50kg", "public/gongxi_shuidi.png"},
        {mail(4, 400, 5), fw::EC_DataType::Herbicide, "+5", "public/gongxi_chucao.png"},
    };
    // Noted before any claim. If the popup credited the award it shows, these balances would have
    // moved by the end.
    const double red = fw::G::BaseDataMgr().CashRed;
    const double vouchers = fw::G::BaseDataMgr().getRedEnvelopes();
    for (const Case& c : cases) {
        sent.clear();
        auto* v = openWith(Json::array({c.mail}));
        v->openDetails(c.mail["eid"].get<std::int64_t>());
        v->onReceiveMail();
        ASSERT_EQ(sent.size(), 1u);
        answer(0, claimReply(c.mail["eid"].get<std::int64_t>(), c.mail["tool_type"].get<int>(),
                             c.mail["tool_num"].get<double>()));
        fw::CongratulationsView* popup = single(v);
        ASSERT_NE(popup, nullptr) << c.mail.dump();
        ASSERT_EQ(popup->awards().size(), 1u);
        EXPECT_EQ(popup->awards()[0].category, c.category);
        eng::Node* cell = popup->getResourceNode()->getChildByPath("Node_4.Node_single.img1");
        EXPECT_EQ(text(cell, "num"), c.amount) << c.mail.dump();
        auto* icon = dynamic_cast<eng::ImageView*>(cell->getChildByName("bg1"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTextureFile(), c.icon);
        // Closing takes time, so the clock runs on until the popup has left the mailbox.
        popup->onClose(nullptr);
        env.runFor(3.f);
        EXPECT_EQ(single(v), nullptr);
    }
    EXPECT_EQ(mgr<fw::ManorDataMgr>().baseData->at("manor_cash"), 100 + 3000 + 15000)
        << "the money went to the wallet once, by the claims";
    // Water is credited in grams, 1500, although the popup shows 1.50kg.
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(fw::PropDataMgr::kWater), 1500);
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(400), 5);
    EXPECT_EQ(fw::G::BaseDataMgr().CashRed, red) << "the popup paid nothing more";
    EXPECT_EQ(fw::G::BaseDataMgr().getRedEnvelopes(), vouchers);
}

TEST_F(Mailbox, TheClaimAllPanelListsEveryMailItClaims) {
    Json mails = Json::array();
    // Nine unclaimed mails with counts 1 to 9, so each row's text is unique, and then one claimed
    // mail that must stay out of the list.
    for (int i = 1; i <= 9; ++i) mails.push_back(mail(i, 400, i));
    mails.push_back(mail(10, 300, 1, 1));
    auto* v = openWith(mails);
    v->onGetAll();
    ASSERT_NE(v->claimTable(), nullptr);
    EXPECT_EQ(v->claimList().size(), 9u);
    EXPECT_EQ(v->claimTable()->dataSource().numberOfCells(*v->claimTable()), 9u);
    // Scrolled to its foot, the list shows the last mail.
    v->claimTable()->setContentOffset(v->claimTable()->maxContainerOffset());
    // The table needs a frame to fill its cells for the new offset before they are read.
    env.runFrames(1);
    bool lastShown = false;
    // Visible cells are the ones on show at this offset, so the last mail is looked for after
    // scrolling and not among the first rows.
    for (eng::TableViewCell* cell : v->claimTable()->visibleCells()) {
        lastShown = lastShown || text(cell, "item.Text_gift") == "除草剂（x9）";
    }
    EXPECT_TRUE(lastShown);
    v->onYiJianLingQu();
    std::vector<std::int64_t> claimedIds;
    for (const auto& one : sent) claimedIds.push_back(one.request["gid"].get<std::int64_t>());
    // The requests follow the order of the panel's list, with the claimed mail left out.
    EXPECT_EQ(claimedIds, ids(v->claimList()));
}

TEST_F(Mailbox, DeletionsTakeOnlyClaimedMailsAndTheIdThatWasSent) {
    auto* v = openWith(Json::array({mail(1, 300, 1, 1), mail(2, 300, 1, 1), mail(3, 300, 1),
                                    mail(4, 300, 1, 1), mail(5, 300, 1)}));
    v->onDeleteAll();
    v->onDeletemails();
    ASSERT_EQ(sent.size(), 2u);
    // Neighbouring ids go out as one range. Mail 3 is unclaimed and splits the claimed ones into 1
    // to 2 and 4 to 4; a single range from 1 to 4 would delete it with them.
    EXPECT_EQ(sent[0].request, (Json{{"gid_min", 1}, {"gid_max", 2}}));
    EXPECT_EQ(sent[1].request, (Json{{"gid_min", 4}, {"gid_max", 4}}));
    answer(0, deleted(0));
    answer(1, deleted(1));  // refused: the mail stays
    // The first range is gone and the refused mail 4 remains, behind the unclaimed 3 and 5.
    EXPECT_EQ(ids(v->mails()), (std::vector<std::int64_t>{3, 5, 4}));

    v->openDetails(4);
    v->onDeleteMail();
    v->openDetails(3);  // the details now hold another mail when the answer comes
    answer(2, deleted(0));
    // The id from the request decides what is removed; going by the open details would have
    // removed mail 3.
    EXPECT_EQ(ids(v->mails()), (std::vector<std::int64_t>{3, 5}));

    v->onDeleteAll();
    EXPECT_EQ(lastToast(), "没有可删除的邮件");
    v->onDeleteAll();
    // With no claimed mail left, both calls stop at the toast and the number of requests stays at
    // 3.
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(Mailbox, BulkControlsOnAnEmptyListAndRepliesAfterClosing) {
    auto* empty = openWith(Json::array());
    empty->onGetAll();
    EXPECT_EQ(lastToast(), "没有可领取的邮件");
    empty->onDeleteAll();
    EXPECT_EQ(lastToast(), "没有可删除的邮件");

    auto* v = openWith(Json::array({mail(1, 400, 2), mail(2, 400, 1)}));
    v->onGetAll();
    v->onYiJianLingQu();
    // Closed with two claims out. Their reply functions are still held in sent and run below
    // without the mailbox, so crediting cannot depend on the view.
    v->onClose();
    env.runFor(1.f);
    answer(0, claimReply(1, 400, 2));
    answer(1, claimReply(2, 400, 1));
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(400), 3)
        << "what the server confirmed is credited, though the mailbox has closed";
    // The record of what has been paid must outlive the view as well, or this repeat would bring
    // the count to 4.
    answer(1, claimReply(2, 400, 1));
    EXPECT_EQ(mgr<fw::PropDataMgr>().count(400), 3) << "and only once";
}

TEST_F(Mailbox, TheClaimAllTitleComesInOnceThenLoops) {
    using fw::YiJianLingQuView;
    // Opened by itself with an empty list of items and an empty function, since just the title's
    // animation is looked at.
    auto* v = open<YiJianLingQuView>(
        YiJianLingQuView::kPath,
        fw::EventArgs::of(std::vector<fw::ItemChange>{}, std::function<void()>{}));
    eng::Node* animated = v->getResourceNode()->getChildByName(YiJianLingQuView::kAnimatedNode);
    ASSERT_NE(animated, nullptr);
    EXPECT_TRUE(animated->isVisible());
    auto timeline = eng::Timeline::of(*animated);
    ASSERT_NE(timeline, nullptr);
    EXPECT_LE(timeline->getCurrentFrame(), 30) << "the intro first";
    // The first 40 frames are run without a check, as they take in the intro up to frame 30 and
    // the change to the loop. From 80 frames on, each stop must find the timeline playing at frame
    // 31 or later, so the loop never goes back into the intro.
    for (int frames = 0; frames < 400; frames += 40) {
        env.runFrames(40);
        if (frames < 40) continue;
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_GE(timeline->getCurrentFrame(), 31) << "then the loop, for good";
    }
}

// Needs no fixture: rowOf and totals are static and work on their arguments alone.
TEST(ClaimAllRows, TextsIconsAndColoursByItem) {
    using fw::ItemChange;
    using fw::YiJianLingQuView;
    // Money drops trailing zeros here, unlike in the reward popup: 3000 gives 0.3 and 10000 gives
    // 1. 10050 is 1.005 and also shows as 1.
    struct Case {
        int id;
        double value;
        std::string text, icon;
    } cases[] = {
        {9, 3000, "+0.3元（邀请红包）", "public/gongxi_yqhongbao.png"},
        {9, 10000, "+1元（邀请红包）", "public/gongxi_yqhongbao.png"},
        {9, 10050, "+1元（邀请红包）", "public/gongxi_yqhongbao.png"},
        {2, 15000, "长生石兰（1.5元）", "animations/gongxihuode/img_fenhongzhong_3.png"},
        {10, 500, "水滴（500g）", "public/gongxi_shuidi.png"},
        {10, 1500, "水滴（1.50kg）", "public/gongxi_shuidi.png"},
        {400, 5, "除草剂（x5）", "public/gongxi_chucao.png"},
        {500, 1, "除虫剂（x1）", "public/gongxi_chuchong.png"},
        {777, 4, "", ""},
    };
    for (const Case& c : cases) {
        ItemChange e;
        e.itemid = c.id;
        e.value = c.value;
        const auto row = YiJianLingQuView::rowOf(e);
        EXPECT_EQ(row.text, c.text) << c.id;
        EXPECT_EQ(row.icon, c.icon) << c.id;
    }
    EXPECT_EQ(
        fw::MailDataMgr::totals({Json{{"gid", 1}, {"get_item_id", 777}, {"count", 4}}}).front(),
        (ItemChange{ItemChange::kItem, 0, 777, 4, std::nullopt}))
        << "an unknown prop is still counted";
}

}  // namespace
}  // namespace rankmail
