// The login record the login road hands to the socket client.
#include <gtest/gtest.h>

#include "app/login/LoginFrame.h"
#include "app/network/RecordCodec.h"
#include "app/network/cmd.h"
#include "engine/platform/Platform.h"

namespace fw {
namespace {

// Checks the record that buildLoginRecord makes from a LoginInput: which port it picks, how it
// shortens texts and how it works out the client type. The record is JSON, and its texts must also
// fit the fixed binary request that makeBuffer produces from it. setFirstPort is static and
// changes what later builds choose, so the order of the steps in the port test matters.
TEST(LoginRecord, PortsAndTheChosenPort) {
    LoginFrame::LoginInput in;
    in.host = "127.0.0.1";
    in.ports = {8301, 8302};
    eng::Json rec = LoginFrame::buildLoginRecord(in);
    EXPECT_EQ(rec["port"], 8301);  // no configured port, no FirstPort: the first listed
    EXPECT_EQ(rec["ports"], eng::Json({{"8301", 1}, {"8302", 2}}));
    LoginFrame::setFirstPort(8302);
    EXPECT_EQ(LoginFrame::buildLoginRecord(in)["port"], 8302);
    in.port = 9000;
    // A configured port wins: 9000 is taken although 8302 is still set as the first port.
    EXPECT_EQ(LoginFrame::buildLoginRecord(in)["port"], 9000);
    in.ports.clear();
    EXPECT_FALSE(LoginFrame::buildLoginRecord(in).contains("ports"));
}

TEST(LoginRecord, TextsAreCutToLeaveTheirClosingZeroAndFitTheRequest) {
    LoginFrame::LoginInput in;
    in.openid = std::string(40, 'o');
    // The limit of 64 falls inside the three-byte character, which is dropped whole, so 63 bytes
    // remain and no broken UTF-8 is sent.
    in.nickname = std::string(63, 'n') + "名";  // 66 bytes: the character does not fit
    in.model = "m";
    in.deviceId = std::string(70, 'd');
    eng::Json rec = LoginFrame::buildLoginRecord(in);
    EXPECT_EQ(rec["openid"].get<std::string>().size(), 32u);
    EXPECT_EQ(rec["name"], std::string(63, 'n'));
    EXPECT_EQ(rec["mac"].get<std::string>().size(), 64u);
    EXPECT_EQ(rec["idfa"], "0");
    EXPECT_EQ(codec::makeBuffer(cmd::get("auth", "login")->client, rec).getSize(), 753u);
}

TEST(LoginRecord, ClientTypeByPlatformAndChannel) {
    struct Case {
        // The rows fit 1000 + channel off iOS (7 gives 1007) and 2000 + channel + 2 * iosAd on it
        // (3 and 2 give 2007).
        int platform, channel, iosAd, type;
    } cases[] = {
        {eng::platform::kWindows, 100, 0, 1100}, {eng::platform::kAndroid, 7, 0, 1007},
        {eng::platform::kIPhone, 3, 0, 2003},    {eng::platform::kIPhone, 3, 1, 2005},
        {eng::platform::kIPad, 3, 2, 2007},
    };
    for (const Case& c : cases) {
        LoginFrame::LoginInput in;
        in.platform = c.platform;
        in.channelId = c.channel;
        in.iosAdChannel = c.iosAd;
        EXPECT_EQ(LoginFrame::buildLoginRecord(in)["client_type"], c.type) << c.platform;
    }
}

}  // namespace
}  // namespace fw
