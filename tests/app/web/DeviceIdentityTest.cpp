/*
 * Tests the step that finds the mark identifying a device. The step sends a report, judges the
 * answer and hands over success and the mark. What counts as success depends on the account file,
 * the platform and connetServer, so each test sets these first and then runs the step to its end.
 */
#include <gtest/gtest.h>

#include "WebFixture.h"
#include "app/network/DeviceIdentity.h"
#include "app/network/NetClient.h"
#include "app/network/WebGlobals.h"
#include "app/tools/Utilities.h"

namespace {

using fwtest::Json;

class DeviceIdentityTest : public fwtest::WebFixture {
  protected:
    void account(const Json& record) {
        // The directory has to exist before the file is written into it. A failed ASSERT in this
        // helper leaves only the helper, not the test.
        env.files().createDirectory(env.writable() + "up/");
        env.files().addSearchPath(env.writable() + "up/", true);
        ASSERT_TRUE(fw::tools::write_file(record, env.writable() + "up/account.json"));
    }
    struct Outcome {
        // Stays unset if the callback does not run, so silence cannot pass for a refusal.
        std::optional<bool> ok;
        std::optional<std::string> mac;
    };
    Outcome step() {
        Outcome o;
        fw::DeviceIdentity::identityStep(fw::G::NetClient())(
            [&o](bool ok, std::optional<std::string> mac) {
                o.ok = ok;
                o.mac = mac;
            });
        run();
        return o;
    }
};

TEST_F(DeviceIdentityTest, AStoredIdMakesAnyAnswerASuccessAndBecomesTheMark) {
    account({{"AliYunDeviceId", "dr-stored"}});
    answer("getdeviceriskpro", {200, "not json", ""});
    auto o = step();
    EXPECT_EQ(o.ok, true);
    EXPECT_EQ(o.mac, "dr-stored");
    EXPECT_EQ(fw::G::WebGlobals().AliYunDeviceId, "dr-stored");

    // Off production the stored id is the device identifier.
    fw::G::NetConfig().connetServer = 2;
    o = step();
    EXPECT_EQ(o.mac, "imei-0042");
}

TEST_F(DeviceIdentityTest, WithoutAStoredIdTheAnswerMustCarryOne) {
    answer("getdeviceriskpro", json({{"code", 0}, {"data", {{"Extend", "dr-new"}}}}));
    auto o = step();
    EXPECT_EQ(o.mac, "dr-new");
    // Code 0 without an Extend fails here, whereas with a stored id even a body that is not JSON
    // was enough.
    answer("getdeviceriskpro", json({{"code", 0}, {"data", Json::object()}}));
    o = step();
    EXPECT_EQ(o.ok, false);
}

TEST_F(DeviceIdentityTest, OnIosTheDeviceIdReportCarriesTheAccountsPlayer) {
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    fw::G::WebGlobals().ShuZi_CDID = "cd9";
    account({{"userID", 55}});
    answer("getshuzilmlogin", json({{"code", 0}, {"data", {{"device_type", 1}}}}));
    auto o = step();
    EXPECT_EQ(o.ok, true);
    EXPECT_EQ(o.mac, "cd9");
    // The account's player 55 is sent with connetServer 1; with 2 the userid is 0.
    fw::G::NetConfig().connetServer = 2;
    step();
    auto urls = urlsOf("getshuzilmlogin");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find("&userid=55&did=cd9&"), std::string::npos);
    EXPECT_NE(urls[1].find("&userid=0&did=cd9&"), std::string::npos);

    fw::G::NetConfig().connetServer = 1;
    // device_type is missing now, which turns the same code 0 into a failure.
    answer("getshuzilmlogin", json({{"code", 0}, {"data", Json::object()}}));
    EXPECT_EQ(step().ok, false);
}

}  // namespace
