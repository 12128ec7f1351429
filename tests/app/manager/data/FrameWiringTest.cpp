#include <gtest/gtest.h>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DayChange.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/network/NetLinks.h"
#include "support/BaseRecords.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;

class FrameWiringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
    }
    void TearDown() override { fw::G::resetProcessForTests(); }
    fw::BaseDataMgr& base() { return fw::G::MainGame().get<fw::BaseDataMgr>(); }

    fwtest::TestEnv env;
};

// The socket client's login and re-login reach the game object's base record, and the
// local settings follow its player.
TEST_F(FrameWiringTest, TheLoginReachesTheBaseRecordAndTheSettingsFollowItsPlayer) {
    fw::NetLinks links;
    links.setUid(4242);
    EXPECT_EQ(base().uid(), 4242);
    fw::G::LocalData().setIsPopTixian(2);
    EXPECT_EQ(fw::G::LocalData().get()["4242"]["popTixian"], 2);

    links.updateBaseData(
        fwtest::makeBaseRecord({{"server_uct", 19675.0 * 86400 + 16 * 3600}, {"redpack", 70}}));
    EXPECT_EQ(base().redEnvelopes, 70);
    EXPECT_TRUE(fw::DayChange::ofGame().check());  // the first second of a game day
    EXPECT_EQ(fw::G::LocalData().get()["date"], 19676);
}

}  // namespace
