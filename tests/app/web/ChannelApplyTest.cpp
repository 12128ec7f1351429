/*
 * Checks which advertising reports leave for which network, by platform, channel and event. The
 * fixture plays the native side through a fake bridge and the relay servers through canned
 * answers; a test picks a platform, asks the reporter for an event, runs frames and compares the
 * recorded addresses. Marks in the local settings tell which events have been reported, so they
 * link one request to the next, and a registration depends on the activation before it.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "WebFixture.h"
#include "app/manager/LocalSettings.h"
#include "app/network/ChannelApply.h"
#include "app/network/WebGlobals.h"
#include "engine/crypto/Digest.h"

namespace {

using eng::platform::TargetScope;
using fw::ChannelApply;
using fwtest::FakeHttp;
using fwtest::Json;
using Kind = fw::E_NotifyTypes;

std::string md5(const std::string& s) {
    return eng::crypto::md5Hex(s);
}

class ChannelApplyTest : public fwtest::WebFixture {
  protected:
    // The five relay actions succeed with empty data by default; a test replaces only the answer
    // it cares about.
    ChannelApplyTest() {
        for (const char* a :
             {"userdata", "userdatakuaishou", "userdatatencent", "userdataks", "userdatagdt"}) {
            answer(a, json({{"code", 0}, {"data", Json::object()}}));
        }
    }
    // The identifiers travel as one string split at the bars; the first three fields are the imei,
    // the android id and the oaid of the addresses. The channel code comes separately through
    // AdsPuts, and packChannelID ends up 100 higher: 103 for code 3.
    void android(int channelCode, std::string ids = "imei1|aid1|oaid1|ua|n|9|sys|mac") {
        target.emplace(eng::platform::kAndroid);
        bridge.onAndroid("AdsPuts", [channelCode](const auto&, const auto& cb) {
            cb(std::to_string(channelCode));
            return Json();
        });
        bridge.onAndroid("getImeiAndAnroidID", [ids](const auto&, const auto& cb) {
            cb(ids);
            return Json();
        });
    }
    void ios(std::string idfa = "AB-12") {
        target.emplace(eng::platform::kIPhone);
        // On iOS the values come back through a listener, not through the call's own callback. It
        // is looked up by name at the moment of the call, so the code under test has to register
        // it before asking.
        auto answerWith = [this](const char* reg, Json value) {
            return [this, reg, value](const Json&, const auto&) {
                bridge.listenerOf(reg)(value);
                return Json();
            };
        };
        bridge.onIos("getDeviceUserAgent",
                     answerWith("registerGetDeviceUserAgentHandler", {{"userAgent", "Mozilla 5"}}));
        bridge.onIos("getIDFAMAC", answerWith("registerAdsPutsHander", idfa));
        bridge.onIos("getCurrentDeviceInfo",
                     answerWith("registerGetDeviceHandler", {{"devicePlatform", "iPhone12,1"}}));
    }
    ChannelApply& reporter() { return fw::G::ChannelApply(); }
    // A mark is found by network name and event code together. The code is a number for two
    // networks and a string for Tecent, hence the Json.
    bool marked(const char* network, const Json& code) {
        return fw::G::LocalData().getOthAPIState(network, code);
    }
    std::string relayAction(const std::string& host, const std::string& action) {
        return host + "/Home/ProcessRequest?action=" + action;
    }

    // Optional so that a test can start without a chosen platform or change it halfway. emplace
    // destroys the old scope before it builds the new one, so the two do not overlap.
    std::optional<TargetScope> target;
};

TEST_F(ChannelApplyTest, IosActivationGoesToAllThreeNetworksAndIsMarkedOnSuccess) {
    ios();
    reporter().requestChannelApply(Kind::Activate);
    run();
    // Each network gets the idfa in its own form: the first plain, the second as md5 in upper
    // case, the third as md5 in lower case. In all three the space in "Mozilla 5" is dropped and
    // the comma in "iPhone12,1" becomes %2C.
    EXPECT_EQ(fake.urls(),
              (std::vector<std::string>{
                  relayAction("http://pangle.test", "userdata") +
                      "&os=1&idfa=AB-12&ua=Mozilla5&mode=iPhone12%2C1&mac=0&event_type=0"
                      "&userid=0&mate=0",
                  relayAction("http://ks.test", "userdatakuaishou") + "&os=1&idfa=" +
                      [] {
                          std::string d = md5("AB-12");
                          for (auto& c : d) c = static_cast<char>(std::toupper(c));
                          return d;
                      }() +
                      "&ua=Mozilla5&mode=iPhone12%2C1&event_type=1&userid=0&mate=0",
                  relayAction("http://gdt.test", "userdatatencent") +
                      "&device_os_type=ios&idfa=" + md5("AB-12") +
                      "&ua=Mozilla5&mode=iPhone12%2C1&action_type=ACTIVATE_APP&userid=0&mate=0"}));
    EXPECT_TRUE(marked("ByteDance", 0));
    EXPECT_TRUE(marked("QuickWorker", 1));
    EXPECT_TRUE(marked("Tecent", "ACTIVATE_APP"));
    EXPECT_TRUE(bridge.calls().size() >= 3u);
    EXPECT_FALSE(bridge.called("initAds"));
}

TEST_F(ChannelApplyTest, AndroidKuaishouSendsStatisticsTellsTheSdkAndMarksAtOnce) {
    android(3);
    reporter().requestChannelApply(Kind::Activate);
    // Checked before any frame runs, so this mark does not wait for a reply; on iOS a failed
    // report leaves no mark.
    EXPECT_TRUE(marked("QuickWorker", 1));
    EXPECT_EQ(bridge.count("KSAccept"), 1u);
    ASSERT_EQ(bridge.count("initAds"), 1u);
    run();
    std::string imei = md5("imei1"), aid = md5("aid1");
    // Two reports for one event: the statistics go to the first host under their own action, then
    // the network gets its own.
    EXPECT_EQ(fake.urls(),
              (std::vector<std::string>{relayAction("http://pangle.test", "userdataks") +
                                            "&userid=0&os=0&idfa=0&oaid=oaid1&imei=" + imei +
                                            "&android=" + aid + "&event_type=1&mate=0",
                                        relayAction("http://ks.test", "userdatakuaishou") +
                                            "&os=0&imei=" + imei + "&androidid=" + aid +
                                            "&oaid=oaid1&event_type=1&userid=0&mate=0"}));
    for (const auto& call : bridge.calls()) {
        if (call.method == "KSAccept") {
            EXPECT_EQ(call.args, Json::array({1}));
        }
        if (call.method == "initAds") {
            EXPECT_EQ(call.args, Json::array({1103}));
        }
    }
    EXPECT_EQ(fw::G::WebGlobals().packChannelID, 103);
}

TEST_F(ChannelApplyTest, NothingIsSentOnTheDesktopOrTheOfficialChannelOrForSevenDays) {
    reporter().requestChannelApply(Kind::Activate);
    reporter().requestChannelApply(Kind::SevenStay);
    run();
    EXPECT_TRUE(fake.requests().empty());
    ios();
    reporter().requestChannelApply(Kind::SevenStay);
    run();
    EXPECT_TRUE(fake.requests().empty());

    newProcess();
    android(0);
    reporter().requestChannelApply(Kind::Activate);
    run();
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(fw::G::WebGlobals().packChannelID, 100);
    // An activation that was not sent leaves no mark, so it does not look reported later.
    EXPECT_EQ(fw::G::LocalData().get().value("apiStates", Json::object()), Json::object());
}

TEST_F(ChannelApplyTest, ARegistrationWaitsForItsNetworksActivation) {
    android(4);  // GDT
    answer("userdatatencent", json({{"code", 0}, {"data", {{"Ret", 5}}}}));
    auto& pending = actions["userdatatencent"];
    auto replies = std::make_shared<int>(0);
    // pending is captured by value, which copies the earlier handler. Captured by reference it
    // would be this very lambda after the assignment, and the call would recurse without end.
    actions["userdatatencent"] = [pending, replies](const eng::http::Request& r) {
        ++*replies;
        return pending(r);
    };
    reporter().requestChannelApply(Kind::Register);
    run();
    EXPECT_TRUE(urlsOf("userdatatencent").empty());

    // The held registration goes out only now. Its mate of 5 is the Ret from the activation's
    // reply, while the activation itself still carries 0, so the second address cannot be built
    // before that reply is in.
    reporter().requestChannelApply(Kind::Activate);
    run(6);
    auto reports = urlsOf("userdatatencent");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("&action_type=ACTIVATE_APP&userid=0&mate=0"), std::string::npos);
    EXPECT_NE(reports[1].find("&action_type=REGISTER&userid=0&mate=5"), std::string::npos);
    EXPECT_EQ(reporter().mate(ChannelApply::Network::Gdt), 5);
    EXPECT_TRUE(marked("Tecent", "REGISTER"));
    EXPECT_EQ(bridge.count("GDTAccept"), 2u);

    // Marked: nothing more, even in a later start.
    fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    reporter().requestChannelApply(Kind::Activate);
    reporter().requestChannelApply(Kind::Register);
    run();
    EXPECT_EQ(urlsOf("userdatatencent").size(), 2u);
    // The marks outlive the new start; the mate value does not.
    EXPECT_EQ(reporter().mate(ChannelApply::Network::Gdt), 0);
}

TEST_F(ChannelApplyTest, ARegistrationAfterTheActivationGoesAtOnceWithItsCode) {
    ios();
    // With the three activations marked by hand, nothing has to wait. The login and the advert
    // view add no address: three in all, each a registration.
    fw::G::LocalData().setOthAPIState("ByteDance", 0, true);
    fw::G::LocalData().setOthAPIState("QuickWorker", 1, true);
    fw::G::LocalData().setOthAPIState("Tecent", "ACTIVATE_APP", true);
    reporter().requestChannelApply(fw::E_ApiEventTypes::Register);
    reporter().requestChannelApply(fw::E_ApiEventTypes::LoginIn);
    reporter().requestLookAdv(3, 120);
    run();
    ASSERT_EQ(fake.urls().size(), 3u);
    EXPECT_NE(urlsOf("userdata")[0].find("&event_type=1&"), std::string::npos);
    EXPECT_NE(urlsOf("userdatakuaishou")[0].find("&event_type=2&"), std::string::npos);
    EXPECT_NE(urlsOf("userdatatencent")[0].find("&action_type=REGISTER&"), std::string::npos);
}

TEST_F(ChannelApplyTest, TheNextDayGoesToTheChannelsNetworkWithItsCode) {
    struct Case {
        int channelCode;
        const char* action;
        const char* key;
    };
    const Case cases[] = {{2, "userdata", "&event_type=6&"},
                          {3, "userdatakuaishou", "&event_type=7&"},
                          {4, "userdatatencent", "&action_type=ONE_DAY_LEAVE&"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Each round has to look like a new install, so the settings file goes too, or marks from
        // the round before could carry over. No activation comes first: unlike a registration, the
        // next-day report goes out without one.
        fw::G::resetProcessForTests();
        std::remove((env.writable() + fw::LocalSettings::kFileName).c_str());
        newProcess();
        android(c.channelCode);
        std::size_t before = urlsOf(c.action).size();
        reporter().requestChannelApply(Kind::NextStay);
        run();
        auto urls = urlsOf(c.action);
        ASSERT_EQ(urls.size(), before + 1);
        EXPECT_NE(urls.back().find(c.key), std::string::npos) << urls.back();
    }
}

TEST_F(ChannelApplyTest, InvalidIdentifiersAreSentEmptyWhereTheyAreDigested) {
    // Zeros and dashes are no usable identifier. Where a digest is due they become an empty value
    // rather than the md5 of the zeros; the oaid is sent as it is.
    android(4, "0000000|--|oaid|ua|n|9|s|m");
    reporter().requestChannelApply(Kind::Activate);
    run();
    EXPECT_NE(urlsOf("userdatatencent")[0].find("&oaid=oaid&imei=&android_id=&"),
              std::string::npos);

    fw::G::resetProcessForTests();
    std::remove((env.writable() + fw::LocalSettings::kFileName).c_str());  // another install
    newProcess();
    ios("0000-00");
    reporter().requestChannelApply(Kind::Activate);
    run();
    EXPECT_NE(urlsOf("userdata").back().find("&idfa=0000-00&"), std::string::npos);
    EXPECT_NE(urlsOf("userdatakuaishou").back().find("&idfa=&"), std::string::npos);
    EXPECT_NE(urlsOf("userdatatencent").back().find("&idfa=&"), std::string::npos);
}

TEST_F(ChannelApplyTest, AFailingReportIsTriedThreeTimesTwoSecondsApart) {
    android(4);  // GDT
    actions["userdatatencent"] = [](const eng::http::Request&) { return failed(); };
    reporter().requestChannelApply(Kind::Activate);
    // The timeline: one report at once, still one after 1.9 s, two after 2.1 s, three after 4.2 s,
    // and ten more seconds add none.
    run();
    EXPECT_EQ(urlsOf("userdatatencent").size(), 1u);
    env.runFor(1.9f);
    EXPECT_EQ(urlsOf("userdatatencent").size(), 1u);
    env.runFor(0.2f);
    EXPECT_EQ(urlsOf("userdatatencent").size(), 2u);
    env.runFor(2.1f);
    EXPECT_EQ(urlsOf("userdatatencent").size(), 3u);
    env.runFor(10);
    EXPECT_EQ(urlsOf("userdatatencent").size(), 3u);
    // GDT on Android was marked before its report was answered.
    EXPECT_TRUE(marked("Tecent", "ACTIVATE_APP"));
}

TEST_F(ChannelApplyTest, AWaitEndsWithItsSceneAndTwoEarlyRequestsBothSend) {
    ios();
    actions["userdata"] = [](const eng::http::Request&) { return failed(); };
    reporter().requestChannelApply(Kind::Activate);
    // On iOS the mark waits for a successful reply, so at this point nothing holds the second
    // request back.
    reporter().requestChannelApply(Kind::Activate);
    run();
    EXPECT_EQ(urlsOf("userdata").size(), 2u);
    EXPECT_FALSE(marked("ByteDance", 0));
    // A retry would be due after two seconds; with its scene gone, five seconds bring none.
    env.director().replaceScene(eng::Scene::create());
    env.runFor(5);
    EXPECT_EQ(urlsOf("userdata").size(), 2u);
}

}  // namespace
