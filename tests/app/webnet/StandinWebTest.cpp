#include <gtest/gtest.h>

#include "Loopback.h"
#include "app/network/WebRequest.h"
#include "standin/world/Accounts.h"
#include "standin/world/Keys.h"
#include "standin/world/Progress.h"
#include "standin/world/Wallet.h"
#include "standin/world/Withdrawals.h"

namespace {

using fw::WebRequest;
using standin::web::Fault;

namespace world = standin::world;

class StandinWeb : public fwtest::WebLoopback {
  protected:
    // A player of the service's world; `setUp` prepares it in the same transaction.
    template <class Fn>
    std::uint64_t addPlayer(Fn setUp) {
        return service.world().transact([&](world::Tx& tx) {
            // The counter gives each player of a test its own name: web1, then web2.
            const auto uid = world::accounts::create(tx, {"web" + std::to_string(++players)});
            setUp(tx, uid);
            return uid;
        });
    }
    int players = 0;
    std::shared_ptr<WebRequest> get(const std::string& actionAndKeys) {
        auto record = std::make_shared<WebRequest>();
        // The argument is appended as it stands, so it starts with the action's name and goes on
        // with &key=value pairs.
        record->url = service.baseUrl() + actionAndKeys;
        // The callback only counts. The count is never set back, so a second wait in a test asks
        // for the total, such as 4 after 3.
        record->callback = [this](WebRequest&) { ++answered; };
        fw::web::HttpRequest(record);
        return record;
    }
    int answered = 0;
};

TEST_F(StandinWeb, ListensOnLoopbackAndAnswersWebRepliesTheTransportDecodes) {
    EXPECT_EQ(service.host().rfind("http://127.0.0.1:", 0), 0u);
    const auto uid = addPlayer([](world::Tx& tx, std::uint64_t u) {
        world::progress::addTotal(tx, world::Owner::player(u), world::keys::kVideos, 3);
        world::progress::addTotal(tx, world::Owner::player(u), world::keys::kVideoValue, 120);
    });
    service.setSessionCheck(
        [uid](std::int64_t id) { return id == static_cast<std::int64_t>(uid); });
    auto record = get("getadvinfonum&userid=" + std::to_string(uid));
    ASSERT_TRUE(runUntil([&] { return answered == 1; }));
    EXPECT_EQ(record->status, 200);
    // The leading space belongs to the stored value; a comparison without it would fail.
    EXPECT_EQ(record->ConnectType, " application/json");
    ASSERT_TRUE(record->response && record->response->is_object());
    EXPECT_EQ((*record->response)["code"], 0);
    EXPECT_EQ((*record->response)["data"]["adv_num"], 3);
    EXPECT_EQ((*record->response)["data"]["adv_val"], 120);

    auto calls = service.callsOf("getadvinfonum");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].keys(), std::vector<std::string>{"userid"});
}

TEST_F(StandinWeb, FaultsComeOnDemandAndRunOut) {
    // Each fault sits on its own action with a count of one, so the three requests can be under
    // way together without using up each other's fault.
    service.fault("getmyhotval", Fault::NotFound, 1);
    service.fault("getmyemaillist", Fault::NotJson, 1);
    service.fault("getmymessagelist", Fault::CodeFailure, 1);
    auto missing = get("getmyhotval&userid=1");
    auto text = get("getmyemaillist&userid=1");
    auto refused = get("getmymessagelist&userid=1");
    ASSERT_TRUE(runUntil([&] { return answered == 3; }));
    // The three failures look different to a caller: a 404 leaves no response, text that is not
    // JSON arrives as a string, and a refusal is a proper object with a non-zero code.
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->response);
    EXPECT_EQ(text->ConnectType, " text/html");
    EXPECT_TRUE(text->response && text->response->is_string());
    EXPECT_EQ((*refused->response)["code"], 1);

    auto again = get("getmyhotval&userid=1");
    ASSERT_TRUE(runUntil([&] { return answered == 4; }));
    EXPECT_EQ((*again->response)["code"], 0);
}

TEST_F(StandinWeb, ASlowAnswerIsHeldUntilReleased) {
    service.fault("*", Fault::Slow);
    auto slow = get("getmyhotval&userid=7");
    // Waiting for held() first shows that the request has arrived, so the zero below means a held
    // answer and not one still on its way.
    ASSERT_TRUE(runUntil([&] { return service.held() == 1; }));
    settle();
    EXPECT_EQ(answered, 0);
    service.release();
    ASSERT_TRUE(runUntil([&] { return answered == 1; }));
    EXPECT_EQ((*slow->response)["data"]["HotVal"], 0);
}

TEST_F(StandinWeb, UnknownActionsAndMoneyWithoutASessionAreRefused) {
    // Both players get the same ample balance, so a refusal cannot come from a lack of funds and
    // the session is all that differs between them.
    auto rich = [](world::Tx& tx, std::uint64_t u) {
        world::wallet::pay(tx, u, world::Currency::CashCoin, 10000, 0);
    };
    const auto payee = addPlayer(rich), other = addPlayer(rich);
    const std::string payment = "wxpayment&cid=1&cbType=5&userid=";
    auto unknown = get("nosuchaction&userid=1");
    auto money = get(payment + std::to_string(payee));
    ASSERT_TRUE(runUntil([&] { return answered == 2; }));
    EXPECT_NE((*unknown->response)["code"], 0);
    EXPECT_NE((*money->response)["code"], 0);

    service.setSessionCheck(
        [payee](std::int64_t id) { return id == static_cast<std::int64_t>(payee); });
    auto paid = get(payment + std::to_string(payee));
    auto refused = get(payment + std::to_string(other));
    ASSERT_TRUE(runUntil([&] { return answered == 4; }));
    EXPECT_EQ((*paid->response)["code"], 0);
    EXPECT_EQ((*paid->response)["msg"], "提现成功");
    EXPECT_NE((*refused->response)["code"], 0);
    service.world().transact([&](world::Tx& tx) {
        // The payee asked twice, before and after the session check was set; a single withdrawal
        // shows that the refused request left nothing behind.
        EXPECT_EQ(world::withdrawals::list(tx, payee, world::WithdrawKind::CashCoin).size(), 1u);
        EXPECT_TRUE(world::withdrawals::list(tx, other, world::WithdrawKind::CashCoin).empty());
    });
}

}  // namespace
