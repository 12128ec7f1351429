/*
 * Checks the web side of withdrawals and the record list built on it, with a fake HTTP transport
 * in place of the network. The first tests call the address, reply, status and marker functions
 * directly. The record tests set the next answer, open the layer so that it fetches its log, run a
 * few frames and then read the table cells as text. The base address and the user id must be set
 * before an address is built, since both go into it.
 */
#include <fstream>

#include "CashFixture.h"
#include "app/cash/WithdrawWeb.h"
#include "app/lobby/popui/MyWithdrawalsRecordLayer.h"
#include "engine/base/FileUtils.h"
#include "engine/http/FakeHttp.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace cashtest {
namespace {

namespace withdraw = fw::withdraw;
using eng::http::FakeHttp;
using fw::MyWithdrawalsRecordLayer;

constexpr const char* kWebBase = "http://web.test/Home/ProcessRequest?action=";

class WithdrawWeb : public CashFixture {
  protected:
    WithdrawWeb() {
        fw::G::NetConfig().BaseWebUrl = kWebBase;
        base().setUid(4321);
        // The lambda reads the member through this on each request, so a test may change the
        // answer after the fixture is built.
        fake.fallback([this](const eng::http::Request&) { return answer; });
    }
    static FakeHttp::Reply json(const Json& body) {
        return {200, eng::json::dump(body), "Content-Type: application/json; charset=utf-8\r\n"};
    }
    FakeHttp fake;
    // The scope refers to the fake, so it is declared after it and destroyed before it.
    eng::http::TransportScope transport{fake};
    FakeHttp::Reply answer{404, "no route", ""};
};

TEST_F(WithdrawWeb, AddressesCarryTheirKeysInOrder) {
    // With the last argument true the address ends in cashval=1; with false that key is left out,
    // not sent as 0.
    EXPECT_EQ(withdraw::paymentUrl(7, withdraw::RedEnvelope, true),
              std::string(kWebBase) + "wxpayment&userid=4321&cid=7&cbType=1&cashval=1");
    EXPECT_EQ(withdraw::paymentUrl(7, withdraw::RedEnvelope, false),
              std::string(kWebBase) + "wxpayment&userid=4321&cid=7&cbType=1");
    EXPECT_EQ(withdraw::cashInfoListUrl(), std::string(kWebBase) + "getmycashinfolist&userid=4321");
    EXPECT_EQ(withdraw::cashLogUrl(2), std::string(kWebBase) + "getmycashlog&userid=4321&type=2");
}

TEST_F(WithdrawWeb, OnlyAnObjectWithCodeZeroSucceeds) {
    // The code must be the number 0: a missing code and the string "0" both fail. The message is
    // still read from a failed object, while a body that is plain text or absent gives an empty
    // one.
    struct Case {
        withdraw::Reply reply;
        bool ok;
        std::string msg;
    } cases[] = {
        {Json{{"code", 0}, {"msg", "提现成功"}, {"data", {{"RedScore", 30}}}}, true, "提现成功"},
        {Json{{"code", 0}}, true, ""},
        {Json{{"code", 3}, {"msg", "余额不足"}}, false, "余额不足"},
        {Json{{"msg", "no code"}}, false, "no code"},
        {Json{{"code", "0"}}, false, ""},
        {Json("<html>busy</html>"), false, ""},
        {std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        const std::string shown = c.reply ? c.reply->dump() : "(none)";
        EXPECT_EQ(withdraw::succeeded(c.reply), c.ok) << shown;
        EXPECT_EQ(withdraw::message(c.reply), c.msg) << shown;
    }
    // RedScore is multiplied by 100, so 30 becomes 3000. The refused reply has no data and gives
    // 0.
    EXPECT_EQ(withdraw::paidUnits(cases[0].reply), 3000);
    EXPECT_EQ(withdraw::paidUnits(cases[2].reply), 0);
}

TEST_F(WithdrawWeb, StatusTextsByCaller) {
    using T = withdraw::StatusTable;
    EXPECT_EQ(withdraw::statusText(1, T::Records), "提现处理中");
    EXPECT_EQ(withdraw::statusText(1, T::DailyBonus), "审核中");
    EXPECT_EQ(withdraw::statusText(1, T::Manor), "处理中");
    EXPECT_EQ(withdraw::statusText(3, T::Records), "提现被拒绝");
    EXPECT_EQ(withdraw::statusText(3, T::DailyBonus), "拒绝提现");
    // Codes outside the tables, here 4 and -1, give an empty text and not an error.
    EXPECT_EQ(withdraw::statusText(4, T::Records), "");
    EXPECT_EQ(withdraw::statusText(-1, T::Manor), "");
}

TEST_F(WithdrawWeb, TheFirstWithdrawalPromptsOnceAndTheMarkerGoesWithTheUpdateFolder) {
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope{bridge};
    auto& files = eng::FileUtils::getInstance();
    const std::string folder = files.getWritablePath() + withdraw::kMarkerFolder;
    EXPECT_FALSE(withdraw::markerPresent());
    // With false as first argument the supplied number decides: 0.7 opens no prompt, while 0.2 at
    // the end of the test does. Passing a function keeps chance out of the test.
    EXPECT_FALSE(withdraw::rateFirstWithdrawal(false, [] { return 0.7; }));
    EXPECT_TRUE(withdraw::markerPresent()) << "written even when no prompt opened";
    EXPECT_EQ(files.getStringFromFile(folder + withdraw::kMarkerFile), "[\"false\"]");
    // The marker is already there, so even true, which otherwise prompts without a number, gives
    // no prompt. Removing the folder makes the next withdrawal count as the first again.
    EXPECT_FALSE(withdraw::rateFirstWithdrawal(true));
    files.removeDirectory(folder);
    EXPECT_TRUE(withdraw::rateFirstWithdrawal(true));
    files.removeDirectory(folder);
    EXPECT_TRUE(withdraw::rateFirstWithdrawal(false, [] { return 0.2; }));
}

class Records : public WithdrawWeb {
  protected:
    MyWithdrawalsRecordLayer* openWith(const Json& body, int type) {
        // The answer has to be in place before the layer opens, because opening it sends the
        // request; the frames then let the reply reach the table.
        answer = json(body);
        auto* v = open<MyWithdrawalsRecordLayer>(MyWithdrawalsRecordLayer::kPath,
                                                 fw::EventArgs::of(type));
        env.runFrames(3);
        return v;
    }
    static eng::Node* noRecord(MyWithdrawalsRecordLayer* v) {
        return v->getResourceNode()->getChildByPath(
            "Panel_content.Panel_redinfo.Panel_list.Text_norecord");
    }
    static std::vector<std::string> row(MyWithdrawalsRecordLayer* v, std::size_t i) {
        eng::TableViewCell* cell = v->table()->cellAtIndex(i);
        eng::Node* item = cell ? cell->getChildByName("item") : nullptr;
        // A row without a built cell gives an empty vector, so a comparison fails with a readable
        // difference instead of a crash.
        if (!item) return {};
        std::vector<std::string> out;
        for (const char* n : {"Text_money", "Text_title", "Text_time", "Text_status"})
            out.push_back(text(item, n));
        return out;
    }
};

TEST_F(Records, RowsInTheOrderReceivedWithTitleAmountTimeAndState) {
    // Amounts are divided by 100: 30 shows as 0.3, 2000 as 20 and 50 as 0.5. The times are
    // unsorted and partly not dates, which shows that rows keep their order and the time is copied
    // as text. Status 9 is unknown and leaves its column empty.
    const Json log =
        Json::array({{{"cash_val", 30}, {"cash_tm", "2026-12-01 08:00"}, {"cash_status", 3}},
                     {{"cash_val", 2000}, {"cash_tm", "昨天"}, {"cash_status", 1}},
                     {{"cash_val", 50}, {"cash_tm", "x"}, {"cash_status", 9}}});
    auto* v = openWith({{"code", 0}, {"data", {{"LogList", log}}}}, 0);
    EXPECT_EQ(fake.urls().back(), std::string(kWebBase) + "getmycashlog&userid=4321&type=0");
    ASSERT_EQ(v->shownRows().size(), 3u);
    EXPECT_FALSE(noRecord(v)->isVisible());
    EXPECT_EQ(row(v, 0),
              (std::vector<std::string>{"0.3元", "元宝提现", "2026-12-01 08:00", "提现被拒绝"}));
    EXPECT_EQ(row(v, 1), (std::vector<std::string>{"20元", "元宝提现", "昨天", "提现处理中"}));
    EXPECT_EQ(row(v, 2), (std::vector<std::string>{"0.5元", "元宝提现", "x", ""}));
}

TEST_F(Records, TitlesByTypeAndNoRecordForAnEmptyOrRefusedLog) {
    EXPECT_EQ(MyWithdrawalsRecordLayer::titleOf(1), "红包提现");
    EXPECT_EQ(MyWithdrawalsRecordLayer::titleOf(2), "");
    auto* empty = openWith({{"code", 0}, {"data", {{"LogList", Json::array()}}}}, 1);
    EXPECT_TRUE(noRecord(empty)->isVisible());
    // A refusal shows the same empty list as a log without rows, and adds the service's message as
    // a toast.
    auto* refused = openWith({{"code", 5}, {"msg", "请先登录"}}, 2);
    EXPECT_TRUE(noRecord(refused)->isVisible());
    EXPECT_EQ(lastToast(), "请先登录");
}

}  // namespace
}  // namespace cashtest
