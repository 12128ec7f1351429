/*
 * Follows a login from doWxLogin() to the record handed to the socket client, and compares that
 * record field by field. The fake connection never opens, so the record can still be read through
 * getLogin(). Input comes from the account file, the scripted bridge and the HTTP routes, and the
 * target platform decides which of them count. The connect-state event tells whether the attempt
 * went on (true) or was given up (false).
 */
#include "LoginFixture.h"
#include "app/data/Device.h"
#include "app/language/ToastProbe.h"
#include "app/login/LoginEvents.h"
#include "app/login/LoginFrame.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetTestSupport.h"
#include "app/platform/ThirdPlatform.h"

namespace logintest {
namespace {

namespace road = fw::LoginFrame;

// The road up to the socket login, over a socket client whose connection never opens: the
// login record it was handed is what the road built.
class Road : public LoginFixture {
  protected:
    Road() : states(listen(fw::kSetConnectStateFunc)) {
        // The login keeps state outside the fixture, such as the automatic login switch, so it is
        // reset before and after each test.
        road::resetForTests();
        // The writable "up/" directory is searched before the resources, so an account.json
        // written by a test is the one found.
        env.files().setSearchPaths({env.writable() + "up/", "res/"});
        fw::G::frame().netClient =
            std::make_unique<fw::NetClient>(std::make_unique<fwtest::FakeConnection>());
        fw::G::NetConfig().ServerAddr = {"10.0.0.1", 8100, {}};
    }
    ~Road() override { road::resetForTests(); }

    // Null until a login has been handed over, which is how the tests see that an attempt stopped
    // early.
    const Json* sent() { return fw::G::NetClient().getLogin(); }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
    std::vector<fw::EventArgs>& states;
};

TEST_F(Road, TheDesktopSignsInAsTheTestUserAndNeverReadsTheStoredRecord) {
    env.files().createDirectory(env.writable() + "up");
    // The stored ids are complete and usable, so reading the file by mistake would show up as
    // "stored" in the record.
    env.files().writeStringToFile(R"({"openid":"stored","unionid":"stored"})",
                                  env.writable() + "up/account.json");
    road::doWxLogin();
    ASSERT_TRUE(sent());
    EXPECT_EQ((*sent())["openid"].get<std::string>().rfind("907w21716pqp0273711w98", 0), 0u);
    EXPECT_EQ((*sent())["mac"], fw::Device::get().imei);
    EXPECT_EQ((*sent())["host"], "10.0.0.1");
    EXPECT_EQ((*sent())["port"], 8100);
    EXPECT_EQ((*sent())["client_type"], 1100);
    EXPECT_EQ(road::FirstPort(), 8100);
    // On the desktop the progress shows once the login has been handed over.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].json(0), true);
}

TEST_F(Road, ARecordWithoutIdsIsDroppedAndAutomaticLoginSwitchedOff) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    env.files().createDirectory(env.writable() + "up");
    // One empty id is enough to reject the record, even though the openid is present.
    env.files().writeStringToFile(R"({"openid":"o1","unionid":""})",
                                  env.writable() + "up/account.json");
    road::doWxLogin();
    EXPECT_EQ(lastToast(), road::kNoWeChatIds);
    EXPECT_FALSE(road::AutoLoginAccount());
    // The record is dropped from memory as well, and with the switch off a later start does not
    // retry it.
    EXPECT_TRUE(fw::tools::weChatData().is_null());
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].json(0), false);
    EXPECT_FALSE(sent());
}

TEST_F(Road, AndroidSendsTheStoredAccountWithItsDeviceValues) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    std::string nick;
    // Each character takes three bytes in UTF-8, so the nickname is 66 bytes long. The record
    // carries 63, a cut after 21 whole characters that splits none of them.
    for (int i = 0; i < 22; ++i) nick += "玩";
    env.files().createDirectory(env.writable() + "up");
    env.files().writeStringToFile(
        eng::json::dump(Json{{"openid", "o1"}, {"unionid", "u1"}, {"nickname", nick}, {"sex", 2}}),
        env.writable() + "up/account.json");
    // Scripts a bridge method that answers through its callback, before the call itself returns;
    // the direct return value is null.
    auto answers = [this](const char* method, std::string text) {
        bridge.onAndroid(
            method, [text](const std::vector<Json>&, const eng::NativeBridge::TextCallback& cb) {
                cb(text);
                return Json();
            });
    };
    // The answer 3 makes the channel 103, from which the client type 1103 follows.
    answers("AdsPuts", "3");
    // Fields are separated by bars and may be empty. The first becomes the imei and the second the
    // Android id.
    answers("getImeiAndAnroidID", "000000000000000|a1b2c3||ua|name|11|mac|sysua");
    // Split at the colon into the model, PX-1, and the system version, 11.
    answers("difrenceModel", "PX-1:11");
    road::doWxLogin();
    run(3);
    ASSERT_TRUE(sent());
    EXPECT_EQ((*sent())["name"].get<std::string>().size(), 63u);  // 21 characters
    EXPECT_EQ((*sent())["gender"], 2);
    EXPECT_EQ((*sent())["client_type"], 1103);  // the Kuaishou package
    EXPECT_EQ((*sent())["os_type"], eng::platform::kAndroid);
    // An identity of zeros identifies nothing: the Android id stands for the device.
    EXPECT_EQ((*sent())["mac"], "a1b2c3");
    EXPECT_EQ((*sent())["imei"], "000000000000000");
    EXPECT_EQ((*sent())["android_id"], "a1b2c3");
    EXPECT_EQ((*sent())["idfa"], "a1b2c3");
    EXPECT_EQ((*sent())["mac_modle"], "PX-1");
    EXPECT_EQ((*sent())["sys_version"], "11");
    EXPECT_EQ(road::packChannelID(), 103);
}

TEST_F(Road, ThePortLookupReplacesOrClearsThePortAndIsAskedUntilOneSucceeded) {
    // With this address set, the port is asked for over HTTP before the login is handed over, so
    // frames have to run before a result can be checked.
    fw::G::NetConfig().guidUrl = "http://guid.test";
    fw::G::NetConfig().ServerAddr.ports = {8201, 8202};
    const std::string lookup = "http://guid.test/g";

    answer(lookup, FakeHttp::Reply{503, "", ""});
    road::doWxLogin();
    run(3);
    EXPECT_EQ(lastToast(), road::kNoPort);
    EXPECT_EQ(states.back().json(0), false);
    EXPECT_FALSE(sent());

    // Replaces the 503 for the same prefix. The port in the answer, 9100, then takes the place of
    // the configured 8100.
    answer(lookup, json({{"port", 9100}}));
    road::doWxLogin();
    run(3);
    ASSERT_TRUE(sent());
    EXPECT_EQ((*sent())["port"], 9100);
    // The listed ports travel as keys with their position counted from 1, so 8201 maps to 1 and
    // 8202 to 2.
    EXPECT_EQ((*sent())["ports"], (Json{{"8201", 1}, {"8202", 2}}));
    EXPECT_EQ(fake.countOf(lookup), 2u);

    // A second press after a successful lookup does not ask again.
    fw::G::NetClient().Close();
    road::doWxLogin();
    run(3);
    EXPECT_EQ(fake.countOf(lookup), 2u);
}

TEST_F(Road, ALookupAnswerWithoutAPortFallsBackToTheListedPorts) {
    fw::G::NetConfig().guidUrl = "http://guid.test";
    fw::G::NetConfig().ServerAddr.ports = {8201, 8202};
    // The lookup succeeds but names no port. The configured 8100 is not used then; the first
    // listed port, 8201, is.
    answer("http://guid.test/g", json(Json::object()));
    road::doWxLogin();
    run(3);
    ASSERT_TRUE(sent());
    EXPECT_EQ((*sent())["port"], 8201);
}

TEST_F(Road, ReviewModeFinishesAtOnceWithTheVisitor) {
    fw::G::NetConfig().AppStoreReview = true;
    auto& finished = listen(fw::kLoginFinish);
    road::doWxLogin();
    // No frame has run yet: both events arrive inside doWxLogin(), without a request or a socket
    // login.
    ASSERT_EQ(states.size(), 1u);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].json(0)["unionid"], "QVMRB" + fw::Device::get().imei);
    EXPECT_EQ(finished[0].json(0)["nickname"], "Player");
    EXPECT_FALSE(sent());
    EXPECT_TRUE(fake.requests().empty());
}

TEST(ClientType, FollowsTheChannelAndThePlatform) {
    EXPECT_EQ(road::clientType(100, eng::platform::kAndroid, 0), 1100);
    EXPECT_EQ(road::clientType(103, eng::platform::kAndroid, 0), 1103);
    EXPECT_EQ(road::clientType(100, eng::platform::kIPhone, 1), 2102);
    EXPECT_EQ(road::clientType(100, eng::platform::kIPad, 2), 2104);
    // The third argument makes no difference here: 2 on Windows still gives 1100, while 2 on the
    // iPad gives 2104.
    EXPECT_EQ(road::clientType(100, eng::platform::kWindows, 2), 1100);
}

}  // namespace
}  // namespace logintest
