// How the kitchen managers read and store their records: the dish level with its resource,
// replies of an earlier login, and the store-review mode's local copies.
#include "FarmFixture.h"
#include "app/manager/LocalSettings.h"

namespace {

using eng::Json;

class RecordsTest : public fwtest::FarmFixture {};

TEST_F(RecordsTest, TheDishLevelAndResourceAnswerInEitherOrderThenTheReadCompletesOnce) {
    for (bool recordFirst : {true, false}) {
        SCOPED_TRACE(recordFirst);
        greens().reset();
        int done = 0;
        greens().readData([&] { ++done; });
        auto record = [&] {
            answerDownload("greens", fwtest::storedReply({{"unlockLevel", 2.5}}));
        };
        auto resource = [&] {
            answerResource("greens.json", fwtest::storedReply(Json::array({{{"name", "花卷"}}})));
        };
        if (recordFirst) {
            record();
            EXPECT_EQ(done, 0);
            resource();
        } else {
            resource();
            record();
        }
        EXPECT_EQ(done, 1);
        EXPECT_EQ(greens().getUnlockLevel(), 3);
        EXPECT_EQ(greens().getConfigById(2001)->name, "花卷");
    }
    // Stored: raising the level uploads it.
    greens().unlockByLevel(5);
    EXPECT_EQ(uploadsOf("greens").back(), Json({{"unlockLevel", 5}}));

    // A failed read gives level 0 and keeps the stored level from being replaced.
    greens().reset();
    greens().readData();
    answerResource("greens.json", fwtest::failedReply());
    answerDownload("greens", fwtest::failedReply());
    EXPECT_EQ(greens().getUnlockLevel(), 0);
    greens().unlockByLevel(1);
    EXPECT_EQ(uploadsOf("greens").size(), 1u);
}

TEST_F(RecordsTest, AReplyOfAnEarlierLoginIsDropped) {
    stoves().readData();
    stoves().reset();  // the next login
    answerDownload("stove", fwtest::storedReply({{"stoveInfo", {{{"state", 0}}, {{"state", 0}}}}}));
    EXPECT_EQ(*stoves().getStoveState(1), fw::StoveState::free);
    stoves().unLockStove();
    EXPECT_TRUE(uploadsOf("stove").empty());  // the new login has read nothing yet
}

// In the store-review mode no server is reached: each manager keeps its own members of the
// player's game data in the local settings, and leaves the others' as they are.
TEST_F(RecordsTest, TheStoreReviewModeKeepsEachRecordsMembersLocally) {
    review = true;
    fw::G::LocalData().setGameData({{"landData", Json::array()}, {"finishLevel", 2}});
    stoves().reset();
    ware().reset();
    orders().reset();
    greens().reset();
    bool orderRead = false;
    stoves().readData();
    ware().readData();
    orders().readData([&] { orderRead = true; });
    greens().readData();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(orderRead);
    EXPECT_EQ(orders().getFinishLevel(), 2);
    EXPECT_FALSE(orders().getOrderConfig());  // no resource in this mode

    stoves().unLockStove();
    ware().addFoodCount(1001, 4);
    greens().unlockByLevel(1);
    orders().saveData();
    EXPECT_TRUE(sent.empty());
    const Json data = fw::G::LocalData().getGameData();
    EXPECT_EQ(data["landData"], Json::array());
    EXPECT_EQ(data["finishLevel"], 2);
    EXPECT_EQ(data["unlockLevel"], 1);
    EXPECT_EQ(data["foodItems"], Json({{"1001", 4}}));
    EXPECT_EQ(data["stoveInfo"][2], Json({{"state", 1}}));

    // The next login reads them back.
    stoves().reset();
    ware().reset();
    stoves().readData();
    ware().readData();
    EXPECT_EQ(*stoves().getStoveState(3), fw::StoveState::free);
    EXPECT_EQ(ware().getFoodCount(1001), 4);
}

}  // namespace
