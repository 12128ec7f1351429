/*
 * Exercises the device reports: how each address and body is put together, how failed posts are
 * repeated and when repeating stops. Callbacks land in an Outcome that a test reads after running
 * frames, and a counting handler makes the first posts of an action fail. WebGlobals is shared
 * between reports, so an id fetched by one is reused by the next.
 */
#include <gtest/gtest.h>

#include "WebFixture.h"
#include "app/network/HttpNetwork.h"
#include "app/network/WebGlobals.h"
#include "app/tools/Utilities.h"
#include "engine/base/FileUtils.h"

namespace {

using fwtest::FakeHttp;
using fwtest::Json;

class DeviceReportsTest : public fwtest::WebFixture {
  protected:
    DeviceReportsTest() { fw::G::BaseDataMgr().setUid(1001); }
    fw::DeviceReports& reports() { return fw::G::HttpNetwork().devices(); }

    // Every post of the action fails, or only the first `failures` ones.
    void failPosts(const std::string& action, int failures = 1000) {
        // Shared by every copy of the handler, so copying the function does not restart the count.
        // With failures at 2, posts one and two fail and the third succeeds; calling failPosts
        // again starts a new count.
        auto count = std::make_shared<int>(0);
        actions[action] = [count, failures](const eng::http::Request&) {
            return ++*count <= failures ? failed() : json({{"code", 0}, {"data", Json::object()}});
        };
    }
    struct Outcome {
        int calls = 0;
        bool ok = false;
        std::string reply;
    };
    fw::DeviceReports::Result record(Outcome& o) {
        // Keeps a reference, so the Outcome has to outlive the report. One Outcome may serve
        // several reports: calls then adds up, and the other fields hold the latest result.
        return [&o](bool ok, const std::string& reply) {
            ++o.calls;
            o.ok = ok;
            o.reply = reply;
        };
    }
};

TEST_F(DeviceReportsTest, WithoutAnAddressTheTokenStepSucceedsAtOnce) {
    Outcome o;
    reports().getAliyunDeviceToken(record(o));
    // Checked before any frame runs: the callback has come from inside the call itself.
    EXPECT_EQ(o.calls, 1);
    EXPECT_TRUE(o.ok);
    run();
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(DeviceReportsTest, ThePreLoginMarkIsTheStoredIdOnProductionAndTheDeviceElsewhere) {
    answer("getdeviceriskpro", json({{"code", 0}, {"data", {{"Extend", "dr7"}}}}));
    ASSERT_EQ(fw::G::NetConfig().connetServer, 1);
    Outcome o;
    // The ampersand has to arrive as %26, or the union id would end there and a new parameter
    // begin. The userid is 1 although 1001 is set, and mac is 0 while no id is stored.
    reports().getAliyunDeviceId("union&1", record(o));
    run();
    auto posts = requestsOf("getdeviceriskpro");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].url,
              std::string(fwtest::kWebBase) + "getdeviceriskpro&userid=1&mac=0&unionid=union%261");
    EXPECT_EQ(posts[0].method, eng::http::Method::Post);
    EXPECT_EQ(posts[0].body, fw::G::NetConfig().settings.desktopRiskSession);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(eng::json::parse(o.reply).value()["data"]["Extend"], "dr7");

    // The account file of the login, in the update directory.
    env.files().createDirectory(env.writable() + "up/");
    env.files().addSearchPath(env.writable() + "up/", true);
    ASSERT_TRUE(fw::tools::write_file({{"AliYunDeviceId", "dr-stored"}},
                                      env.writable() + "up/account.json"));
    reports().getAliyunDeviceId("u", record(o));
    // Switched between the two calls, before any frame runs. The first report still carries
    // dr-stored, so the mark is fixed when the report is asked for.
    fw::G::NetConfig().connetServer = 2;
    reports().getAliyunDeviceId("u", record(o));
    run();
    posts = requestsOf("getdeviceriskpro");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_NE(posts[1].url.find("&mac=dr-stored&"), std::string::npos);
    EXPECT_NE(posts[2].url.find("&mac=imei-0042&"), std::string::npos);
}

TEST_F(DeviceReportsTest, SixFailedPostsEndTheReport) {
    failPosts("getdevicerisknew");
    Outcome o;
    reports().postAliYunDeviceToken(record(o));
    run(20);
    // Six posts lead to a single callback, so a caller hears of the failure once, at the end.
    EXPECT_EQ(requestsOf("getdevicerisknew").size(), 6u);
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);

    // Without a callback the player is told; a new report has its own six posts.
    reports().postAliYunDeviceToken();
    run(20);
    EXPECT_EQ(requestsOf("getdevicerisknew").size(), 12u);
    EXPECT_TRUE(logs.contains("请检查网络重启应用"));
}

TEST_F(DeviceReportsTest, AFailedPostIsMadeAgainWithAFreshSession) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    int sessions = 0;
    bridge.onAndroid("ALYAccesssion", [&](const auto&, const auto& reply) {
        // The part up to the colon is cut off: session1 is posted, not 10000:session1. The number
        // rises with each call, so session3 in the third post shows that each try asked for a new
        // session.
        reply("10000:session" + std::to_string(++sessions));
        return Json();
    });
    failPosts("getdevicerisknew", 2);
    fw::G::BaseDataMgr().todayWatchVideoMac = 12;
    fw::G::WebGlobals().AliYunDeviceId = "dr9";
    Outcome o;
    reports().postAliYunDeviceToken(record(o));
    run(10);
    auto posts = requestsOf("getdevicerisknew");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].url,
              std::string(fwtest::kWebBase) + "getdevicerisknew&userid=1001&mac=dr9&advNum=12");
    EXPECT_EQ(posts[0].body, "session1");
    EXPECT_EQ(posts[2].body, "session3");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(fw::G::WebGlobals().isRequestAly, 0);
}

class IosReports : public DeviceReportsTest {
  protected:
    IosReports() {
        bridge.onIos("getIosCDID", [this](const Json&, const auto&) {
            ++cdidAsked;
            // The id goes to the registered listener; the callback of the call itself stays
            // unused.
            bridge.listenerOf("registerGetDeviceCDIDHandler")(Json{{"CDID", "cd 1"}});
            return Json();
        });
    }
    eng::platform::TargetScope ios{eng::platform::kIPhone};
    int cdidAsked = 0;
};

TEST_F(IosReports, TheDeviceIdIsAskedOnceAndSentWithTheFixedValues) {
    answer("getshuzilmlogin", json({{"code", 0}, {"data", {{"device_type", 1}}}}));
    Outcome o;
    // An explicit 0 stays 0, while nullopt falls back to the current uid, 1001. The second report
    // reuses the id already fetched, so the bridge is asked once, and the space in it is sent as
    // %20.
    reports().sendIosCDID(0, record(o));
    reports().sendIosCDID(std::nullopt, record(o));
    run();
    EXPECT_EQ(cdidAsked, 1);
    EXPECT_EQ(fw::G::WebGlobals().ShuZi_CDID, "cd 1");
    EXPECT_EQ(
        urlsOf("getshuzilmlogin"),
        (std::vector<std::string>{
            std::string(fwtest::kWebBase) +
                "getshuzilmlogin&userid=0&did=cd%201&pkg=app.gravel.lantern&ver=2.7.6&os=2",
            std::string(fwtest::kWebBase) +
                "getshuzilmlogin&userid=1001&did=cd%201&pkg=app.gravel.lantern&ver=2.7.6&os=2"}));
    EXPECT_EQ(o.calls, 2);
    EXPECT_TRUE(o.ok);
}

TEST_F(IosReports, ATokenThatNeverComesFailsTheRiskReportWithoutAPost) {
    bridge.onIos("getSecurityDeviceToken", [this](const Json&, const auto&) {
        // The listener is called, but without a token. The report then fails within 20 seconds
        // instead of posting a body without one.
        bridge.listenerOf("registerGetDeviceTokenHandler")(Json::object());
        return Json();
    });
    Outcome o;
    reports().postAliYunDeviceToken(record(o));
    env.runFor(20);
    EXPECT_TRUE(requestsOf("getdevicerisknew").empty());
    EXPECT_EQ(o.calls, 1);
    EXPECT_FALSE(o.ok);
    reports().postAliYunDeviceToken();
    env.runFor(20);
    EXPECT_TRUE(requestsOf("getdevicerisknew").empty());
    EXPECT_TRUE(logs.contains("请检查网络重启应用"));
}

TEST_F(IosReports, FiveFailuresWithoutASuccessStopEveryLaterReport) {
    failPosts("getshuzilmlogin");
    Outcome o;
    reports().sendIosCDID(0, record(o));
    run(10);
    EXPECT_EQ(urlsOf("getshuzilmlogin").size(), 5u);
    EXPECT_FALSE(o.ok);

    // This report has another action, yet it is not sent: the five failures of the first one count
    // here too.
    reports().postIosShuZiCDID();
    run();
    EXPECT_TRUE(urlsOf("getshuzilmmidway").empty());
    EXPECT_TRUE(logs.contains("请检查网络重启应用"));
}

TEST_F(IosReports, ASuccessBetweenFailuresStartsTheCountAgain) {
    failPosts("getshuzilmmidway", 4);
    reports().postIosShuZiCDID();
    run(10);
    EXPECT_EQ(urlsOf("getshuzilmmidway").size(), 5u);
    EXPECT_EQ(fw::G::WebGlobals().isRequestShuZiCDID, 0);
    // Four failures and one success make five posts a round. If the success did not reset the
    // count, the first failure of this round would be the fifth and stop the reports.
    failPosts("getshuzilmmidway", 4);
    reports().postIosShuZiCDID();
    run(10);
    EXPECT_EQ(urlsOf("getshuzilmmidway").size(), 10u);
    EXPECT_FALSE(logs.contains("请检查网络重启应用"));
}

TEST_F(DeviceReportsTest, TheIosReportOffIosNeverAnswers) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    Outcome o;
    reports().sendIosCDID(0, record(o));
    run();
    // Off iOS the callback is not called at all, so a caller must not make its next step depend on
    // it.
    EXPECT_EQ(o.calls, 0);
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_TRUE(bridge.calls().empty());
}

TEST_F(DeviceReportsTest, TheAntiAbuseCheckRunsUntilItSucceeds) {
    failPosts("getcouponabusepro", 2);
    int done = 0;
    // The callback takes no result: it waits through the two failures and comes once, after the
    // third post succeeds.
    reports().postAliYunVerify([&] { ++done; });
    run(10);
    auto posts = requestsOf("getcouponabusepro");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].url, std::string(fwtest::kWebBase) +
                                "getcouponabusepro&userid=1001&mac=imei-0042&ua=" +
                                fw::G::NetConfig().settings.desktopUserAgent);
    EXPECT_EQ(posts[0].body, "");
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(fw::G::WebGlobals().IsAliYunVerify);
}

}  // namespace
