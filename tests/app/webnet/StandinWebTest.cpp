#include <gtest/gtest.h>

#include "Loopback.h"
#include "app/network/WebRequest.h"

namespace {

using fw::WebRequest;
using standin::web::Fault;

class StandinWeb : public fwtest::WebLoopback {
  protected:
    std::shared_ptr<WebRequest> get(const std::string& actionAndKeys) {
        auto record = std::make_shared<WebRequest>();
        record->url = service.baseUrl() + actionAndKeys;
        record->callback = [this](WebRequest&) { ++answered; };
        fw::web::HttpRequest(record);
        return record;
    }
    int answered = 0;
};

TEST_F(StandinWeb, ListensOnLoopbackAndAnswersWebRepliesTheTransportDecodes) {
    EXPECT_EQ(service.host().rfind("http://127.0.0.1:", 0), 0u);
    service.withWorld([](auto& world) { world.advInfo[1001] = {3, 120}; });
    auto record = get("getadvinfonum&userid=1001");
    ASSERT_TRUE(runUntil([&] { return answered == 1; }));
    EXPECT_EQ(record->status, 200);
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
    service.fault("getmyhotval", Fault::NotFound, 1);
    service.fault("getmyemaillist", Fault::NotJson, 1);
    service.fault("getmymessagelist", Fault::CodeFailure, 1);
    auto missing = get("getmyhotval&userid=1");
    auto text = get("getmyemaillist&userid=1");
    auto refused = get("getmymessagelist&userid=1");
    ASSERT_TRUE(runUntil([&] { return answered == 3; }));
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
    ASSERT_TRUE(runUntil([&] { return service.held() == 1; }));
    settle();
    EXPECT_EQ(answered, 0);
    service.release();
    ASSERT_TRUE(runUntil([&] { return answered == 1; }));
    EXPECT_EQ((*slow->response)["data"]["HotVal"], 0);
}

TEST_F(StandinWeb, UnknownActionsAndMoneyWithoutASessionAreRefused) {
    auto unknown = get("nosuchaction&userid=1");
    auto money = get("wxpayment&userid=1001&cid=1&cbType=5");
    ASSERT_TRUE(runUntil([&] { return answered == 2; }));
    EXPECT_NE((*unknown->response)["code"], 0);
    EXPECT_NE((*money->response)["code"], 0);

    service.setSessionCheck([](std::int64_t uid) { return uid == 1001; });
    auto paid = get("wxpayment&userid=1001&cid=1&cbType=5");
    auto other = get("wxpayment&userid=1002&cid=1&cbType=5");
    ASSERT_TRUE(runUntil([&] { return answered == 4; }));
    EXPECT_EQ((*paid->response)["code"], 0);
    EXPECT_EQ((*paid->response)["msg"], "提现成功");
    EXPECT_NE((*other->response)["code"], 0);
    service.withWorld([](auto& world) { EXPECT_EQ(world.payments.size(), 1u); });
}

}  // namespace
