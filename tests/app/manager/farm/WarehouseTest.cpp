// The warehouse's counts, events and record.
#include "FarmFixture.h"
#include "app/manager/DataEvents.h"

namespace {

using eng::Json;

// Checks the stock counts, the events they fire and the stored record. A change updates the count
// in memory, uploads the whole record and fires an event, but the upload happens only after a
// successful or absent read in the same login. SetUp() therefore answers the read first and
// subscribes afterwards, so the lists hold what the tests themselves cause.
class WarehouseTest : public fwtest::FarmFixture {
  protected:
    void SetUp() override {
        FarmFixture::SetUp();
        ware().readData();
        answerDownload("ware", fwtest::absentReply());
        listen(fw::kFoodItemData, fw::kGreensItemData);
        // A second subscription next to listen() keeps the typed argument, which is empty for a
        // batch. That is how the tests tell a batch from a single add.
        subs.emplace_back(
            fw::G::app().on(fw::kFoodItemData, [this](const std::optional<fw::FoodChange>& c) {
                changes.push_back(c ? Json({c->id, c->amount}) : Json::array());
            }));
    }
    // Each "foodItemData": [id, amount] of a single add, [] of a batch.
    std::vector<Json> changes;
};

TEST_F(WarehouseTest, AddsNeverGoBelowZeroAndAnnounceTheAmountAsked) {
    EXPECT_EQ(ware().getFoodCount(1001), 0);
    ware().addFoodCount(1001);
    EXPECT_EQ(ware().getFoodCount(1001), 1);
    ware().addFoodCount(1001, 2);
    ware().addFoodCount(1001, -5);
    EXPECT_EQ(ware().getFoodCount(1001), 0);
    ware().addGreensCount(2001);
    EXPECT_EQ(ware().getGreensCount(2001), 1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(changes[0], Json({1001, 1}));
    // The stock was 3 and stops at 0, yet the event carries the -5 asked for. A listener must not
    // add these amounts up to get the stock.
    EXPECT_EQ(changes[2], Json({1001, -5}));
    EXPECT_EQ(events[3].name, "greensItemData");
    EXPECT_EQ(events[3].args, Json({2001}));
    // Each change uploads the whole record.
    EXPECT_EQ(uploadsOf("ware").size(), 4u);
}

TEST_F(WarehouseTest, ABatchSavesAndAnnouncesOnceAndSkipsIncompleteEntries) {
    ware().addFoodCount(1001, 5);
    const auto before = uploadsOf("ware").size();
    events.clear();
    changes.clear();
    // A single object is accepted as well as an array, and a negative count takes from the stock:
    // 5 - 2 = 3.
    ware().batchAddFondCount(Json{{"id", 1001}, {"count", -2}});
    EXPECT_EQ(ware().getFoodCount(1001), 3);
    ware().batchAddFondCount(
        Json::array({{{"id", 1002}, {"count", 4}}, {{"id", 1003}}, {{"count", 9}}}));
    EXPECT_EQ(ware().getFoodCount(1002), 4);
    // Two batches, two uploads. In the second, the entry without a count and the one without an id
    // are skipped, while 1002 is still added.
    EXPECT_EQ(uploadsOf("ware").size(), before + 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(changes[0], Json::array());

    ware().batchAddFondCount(Json::array({{{"id", 1003}}, {{"id", 1004}, {"count", "4"}}}));
    // No entry was usable, since a count given as a string is not converted, so there is neither
    // an upload nor an event.
    EXPECT_EQ(uploadsOf("ware").size(), before + 2);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WarehouseTest, TheRecordNamesIdsInDigitsAndReadsThemBack) {
    ware().addFoodCount(1001, 12);
    ware().addGreensCount(2001);
    EXPECT_EQ(uploadsOf("ware").back(),
              Json({{"foodItems", {{"1001", 12}}}, {"greensItems", {{"2001", 1}}}}));

    ware().reset();
    bool done = false;
    ware().readData([&] { done = true; });
    answerDownload("ware",
                   fwtest::storedReply({{"foodItems", {{"1001", 2.5}, {"x1", 3}, {"1011", -4}}},
                                        {"greensItems", {{"2001", 1}}}}));
    EXPECT_TRUE(done);
    // 2.5 rounds to 3, the key x1 is dropped because it is not a number, and -4 is raised to 0 but
    // keeps its entry.
    EXPECT_EQ(ware().getFoodItems(), (fw::WareDataMgr::Counts{{1001, 3}, {1011, 0}}));
    EXPECT_EQ(ware().getGreensCount(2001), 1);

    ware().reset();
    done = false;
    ware().readData([&] { done = true; });
    answerDownload("ware", fwtest::absentReply());
    EXPECT_TRUE(done);
    EXPECT_TRUE(ware().getFoodItems().empty());
}

// A failed read leaves the stock empty; an upload then would wipe the stored stock.
TEST_F(WarehouseTest, AfterAFailedReadNothingIsUploadedUntilTheNextLoginReads) {
    ware().reset();
    bool done = false;
    ware().readData([&] { done = true; });
    answerDownload("ware", fwtest::failedReply());
    EXPECT_TRUE(done);
    // Counted after the failed read, so any upload caused by the add below would show.
    const auto before = sentOf("upload").size();
    ware().addFoodCount(1001, 3);
    EXPECT_EQ(ware().getFoodCount(1001), 3);  // the play goes on
    EXPECT_EQ(sentOf("upload").size(), before);

    ware().reset();
    ware().addFoodCount(1001);  // nor before the read answered
    EXPECT_EQ(sentOf("upload").size(), before);
    ware().readData();
    answerDownload("ware", fwtest::storedReply({{"foodItems", {{"1001", 40}}}}));
    ware().addFoodCount(1001);
    // The read replaces the stock in memory: the one added before it is gone, and 40 + 1 gives 41.
    // The upload is permitted again.
    EXPECT_EQ(uploadsOf("ware").back()["foodItems"], Json({{"1001", 41}}));
}

}  // namespace
