// The rewarded videos the cash and task screens ask for go to the advert manager's rewarded
// placement, never to an empty one.
#include "CashFixture.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/TaskView.h"
#include "app/manager/AdsManager.h"

namespace cashtest {
namespace {

TEST_F(CashFixture, RewardedVideosOfTheScreensCarryTheRewardPlacement) {
    const fw::AdsManager::Placement info = fw::AdsManager::getAdsInfo();
    ASSERT_FALSE(info.placement.empty());
    for (const Json& request :
         {fw::farmvideo::rewardRequest(fw::EC_UiType::surprised), fw::TaskView::adRequest(3)}) {
        EXPECT_EQ(request["placement"], info.placement) << request.dump();
        EXPECT_EQ(request["adsTypes"], info.channel);
        EXPECT_EQ(request["types"], 1);
    }
    EXPECT_EQ(fw::TaskView::adRequest(3)["taskID"], 3);
}

}  // namespace
}  // namespace cashtest
