/*
 * Drives the farm save and the harvest claims against a fake server whose downloads and claims are
 * answered by hand. A save goes out only after a login has read a record or fallen back to a
 * usable local copy; otherwise the farm is read-only until a later login succeeds. A harvest runs
 * in a fixed order: claim, server answer, confirmation through the callback, reward flight, save.
 * A refused claim or gift video answers false and credits nothing.
 */
#include <gtest/gtest.h>

#include "FarmPlayFixture.h"
#include "app/manager/LocalSettings.h"
#include "app/public/Enumerations.h"

namespace fwtest {
namespace {

using eng::Json;
constexpr int kCrops = fw::EC_plantType::plants;

class FarmSaveTest : public FarmPlayFixture {
  protected:
    // A saved farm: plot 1 sown with wheat, `cd` seconds left, saved at `savedAt`.
    Json savedFarm(double cd, std::optional<double> savedAt) {
        // The three managers are put back to their defaults first, so the record holds nothing
        // from an earlier case. Building it changes the live farm too, not just the returned JSON.
        land().setLandData();
        pond().setData();
        pen().setData();
        land().plantLandData(kCrops, 1, 101);
        land().setPlantCD(kCrops, 1, cd);
        Json record = save().buildRecord();
        if (savedAt) {
            record["serverTime"] = *savedAt;
        } else {
            record.erase("serverTime");
        }
        return record;
    }
};

TEST_F(FarmSaveTest, CountdownsCatchUpByTheTimeAway) {
    struct Case {
        std::optional<double> savedAgo;  // seconds before the login; nothing: no save time
        double expected;
    };
    // 300 s left and 120 s away give 180; 1000 s away stops at 0. Without a save time nothing is
    // taken off, and a save time 50 s ahead of the server's clock adds to the countdown: 350.
    const Case cases[] = {{120, 180}, {1000, 0}, {std::nullopt, 300}, {-50, 350}};
    for (const auto& c : cases) {
        std::optional<double> at;
        if (c.savedAgo) at = base().getServerTime() - *c.savedAgo;
        loginWith(savedFarm(300, at));
        EXPECT_NEAR(land().getPlantCD(kCrops, 1), c.expected, 0.01)
            << (c.savedAgo ? *c.savedAgo : -1);
        EXPECT_EQ(land().getLandToPlantId(kCrops, 1), 101);
    }
}

TEST_F(FarmSaveTest, AMissingPartKeepsItsDefaultsAndTheGuideFlagComesBack) {
    Json record = savedFarm(300, base().getServerTime());
    record.erase("fishData");
    record["isGuide"] = false;
    pond().setData();
    // The pond's default countdown is noted before the login, to show that a record without
    // fishData leaves it alone.
    const double freshPond = pond().getCD();
    loginWith(record);
    EXPECT_EQ(land().getLandToPlantId(kCrops, 1), 101);
    EXPECT_DOUBLE_EQ(pond().getCD(), freshPond);
    EXPECT_FALSE(save()._isGuide);
}

TEST_F(FarmSaveTest, EverySaveWritesTheLocalCopyAndUploadsTheWholeRecord) {
    loginWith(nullptr);
    land().plantLandData(kCrops, 2, 101);
    save().saveData();
    const auto uploads = uploadsOf(fw::GDataMgr::kRecordName);
    ASSERT_EQ(uploads.size(), 1u);
    // Plots count from 1 in the calls and from 0 in the record: plot 2 is found at index 1 of its
    // land's list.
    EXPECT_EQ(uploads[0]["landData"][1][1]["plantId"], 101);
    EXPECT_EQ(uploads[0]["landData"].size(), 3u);
    EXPECT_TRUE(uploads[0].contains("fishData"));
    EXPECT_TRUE(uploads[0].contains("animalData"));
    // The local copy and the upload come from the same save and must hold the same land.
    EXPECT_EQ(fw::G::LocalData().getGameData()["landData"], uploads[0]["landData"]);
}

TEST_F(FarmSaveTest, NothingIsSavedWhenLoggedOutOrBeforeTheRead) {
    loginWith(nullptr);
    loggedIn = false;
    save().saveData();
    EXPECT_TRUE(uploadsOf(fw::GDataMgr::kRecordName).empty());
    loggedIn = true;
    save().reset();  // saves once more; the next login has not read yet
    // Drops the upload made by reset(), so that the check below sees only what the next save
    // sends.
    sent.clear();
    save().saveData();
    EXPECT_TRUE(uploadsOf(fw::GDataMgr::kRecordName).empty());
}

TEST_F(FarmSaveTest, AFailedDownloadFallsBackToAUsableLocalCopy) {
    loginWith(savedFarm(300, base().getServerTime()));
    save().saveData();  // the local copy holds plot 1
    save().reset();
    sent.clear();

    bool done = false;
    save().readGameData([&] { done = true; });
    // The download fails, so the farm must come from the local copy saved above, with its wheat on
    // plot 1.
    answerDownload(fw::GDataMgr::kRecordName, failedReply());
    EXPECT_TRUE(done);
    EXPECT_EQ(land().getLandToPlantId(kCrops, 1), 101);
    save().saveData();
    // A farm read from the local copy counts as read, so saving it is allowed again.
    EXPECT_EQ(uploadsOf(fw::GDataMgr::kRecordName).size(), 1u);
}

TEST_F(FarmSaveTest, AFailedReadWithoutAUsableCopyNeverWritesTheDefaultsOver) {
    // A copy without the pond is not used: the farm starts new and is not saved anywhere.
    Json copy = savedFarm(300, base().getServerTime());
    copy.erase("fishData");
    fw::G::LocalData().setGameData(copy);
    // Read back through the getter, so that both sides of the later comparison have taken the same
    // way.
    const Json before = fw::G::LocalData().getGameData();
    // Two ways to fail: no usable reply at all, and a reply whose three characters match its
    // stated size but are not JSON.
    for (const fw::NetReply& reply :
         {failedReply(), dataReply({{"stream_size", 3}, {"stream", "{x"}})}) {
        bool done = false;
        save().readGameData([&] { done = true; });
        answerDownload(fw::GDataMgr::kRecordName, reply);
        EXPECT_TRUE(done);
        EXPECT_TRUE(land().getLandEmpty(kCrops, 1));
        // The farm now holds only defaults. Writing them would replace the player's real farm on
        // the server, so the save must do nothing.
        save().saveData();
    }
    EXPECT_TRUE(uploadsOf(fw::GDataMgr::kRecordName).empty());
    EXPECT_EQ(fw::G::LocalData().getGameData(), before);
}

// A farm that could not be read takes no claim: no reward is paid into a farm that would not
// be saved. The next login that reads it works again.
TEST_F(FarmSaveTest, AFarmThatCouldNotBeReadClaimsNoHarvest) {
    save().readGameData({});
    answerDownload(fw::GDataMgr::kRecordName, failedReply());
    ASSERT_TRUE(save().readOnly());
    std::vector<bool> answers;
    fw::GDataMgr::HarvestRequest r;
    r.id = 1001;
    r.callBack = [&answers](bool ok) { answers.push_back(ok); };
    // Both roads are tried, the plain harvest and the gift one. Each must answer false at once, so
    // that its caller is not left waiting.
    for (bool gift : {false, true}) save().sendHarvest(gift, r);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(sentOf("harvest_get_red").empty());
    EXPECT_TRUE(offers.empty()) << "no gift video is offered either";
    // One toast for each attempt, so the player learns why nothing was harvested.
    EXPECT_EQ(toasts, (std::vector<std::string>(2, fw::GDataMgr::kReadOnlyText)));

    save().reset();
    // The read-only state ends with a login that does read, here one that finds a new farm.
    loginWith(nullptr);
    EXPECT_FALSE(save().readOnly());
}

TEST_F(FarmSaveTest, AReplyOfAnEarlierLoginIsDropped) {
    save().readGameData({});
    // Keeps the first login's answer callback, to fire it once the second login is through.
    auto stale = sent.back().done;
    save().reset();
    loginWith(nullptr);
    // savedFarm() also sows the live plot 1 while it builds the record, which is why the land is
    // set back right after.
    stale(storedReply(savedFarm(300, base().getServerTime())));
    land().setLandData();  // what the next login read: a new farm
    EXPECT_TRUE(save().mayUpload());
}

// ---- harvest claims

class HarvestTest : public FarmPlayFixture {
  protected:
    void SetUp() override {
        FarmPlayFixture::SetUp();
        // Claims are refused until a farm has been read, so each harvest test starts from a new
        // one that was.
        loginWith(nullptr);
    }
    fw::GDataMgr::HarvestRequest request(double coins, double red) {
        fw::GDataMgr::HarvestRequest r;
        r.id = 1001;
        r.worldPos = {10, 20};
        r.moneyCoins = coins;
        r.red = red;
        // Stands in for the caller that empties the plot on a yes. It also notes how many uploads
        // and flight entries exist at that moment, which fixes the order of the steps.
        r.callBack = [this](bool ok) {
            answers.push_back(ok);
            if (ok) {
                land().harvestLandData(kCrops, 1);
                uploadsAtConfirm = uploadsOf(fw::GDataMgr::kRecordName).size();
                flightsAtConfirm = lastFlight().size();
            }
        };
        return r;
    }
    void answerClaim(const fw::NetReply& reply) {
        auto claims = sentOf("harvest_get_red");
        ASSERT_FALSE(claims.empty());
        // Answers the newest claim, so a test can make several in turn.
        claims.back().done(reply);
    }

    std::vector<bool> answers;
    // Starts at 99, so that a later 0 proves the callback ran and found none.
    std::size_t uploadsAtConfirm = 99;
    std::size_t flightsAtConfirm = 99;
};

TEST_F(HarvestTest, TheServersAwardWinsAndTheEmptiedPlotIsSavedAfterTheFlight) {
    land().plantLandData(kCrops, 1, 101);
    save().sendHarvest(false, request(40, 30));
    const auto claims = sentOf("harvest_get_red");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].request, (Json{{"id", 1001}, {"level", 1}, {"source", 3}}));
    answerClaim(dataReply({{"award", 50}}));
    EXPECT_EQ(answers, std::vector<bool>{true});
    // At the confirmation nothing had been uploaded or flown yet. Saving before the plot was
    // emptied would store it as still sown, and it could be harvested again after the next login.
    EXPECT_EQ(uploadsAtConfirm, 0u);
    EXPECT_EQ(flightsAtConfirm, 0u);
    // The pairs are kind and count: the server's 50 replaces the 30 of the request, and the 40
    // coins pass through as kind 3.
    EXPECT_EQ(lastFlight(), (std::vector<std::pair<int, double>>{{1, 50}, {3, 40}, {2, 0}}));
    const auto uploads = uploadsOf(fw::GDataMgr::kRecordName);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0]["landData"][1][0]["isEmpty"].get<bool>());
}

TEST_F(HarvestTest, AFailedOrRefusedClaimCreditsNothing) {
    for (const fw::NetReply& reply : {failedReply(), errorReply(10)}) {
        save().sendHarvest(false, request(40, 30));
        answerClaim(reply);
    }
    // A failed request and a refusal by the server end alike: the callback gets false, nothing
    // flies and nothing is saved.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(lastFlight().empty());
    EXPECT_TRUE(uploadsOf(fw::GDataMgr::kRecordName).empty());
}

TEST_F(HarvestTest, AGiftPlotClaimsOnceAfterItsVideoWithTheBonus) {
    save().sendHarvest(true, request(40, 30));
    // The gift claim waits for the video: at this point only the offer has gone out.
    EXPECT_TRUE(sentOf("harvest_get_red").empty());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(emitted[0].args.json(0), (Json{{"index", 3}}));
    offers[0](true, 7, 5);
    offers[0](true, 7, 5);  // a second answer of the popup claims nothing more
    ASSERT_EQ(sentOf("harvest_get_red").size(), 1u);
    answerClaim(dataReply({{"award", 30}}));
    // The video's 7 is added to the server's award, 30 + 7 = 37, and its 5 fills kind 2, which is
    // 0 in a plain harvest.
    EXPECT_EQ(lastFlight(), (std::vector<std::pair<int, double>>{{1, 37}, {3, 40}, {2, 5}}));
}

TEST_F(HarvestTest, ADeclinedOrUnofferedGiftVideoEndsTheHarvest) {
    save().sendHarvest(true, request(40, 30));
    offers[0](false, nullptr, nullptr);
    // Now the offer finds no listener and emit returns false. The harvest must still end with an
    // answer, since no popup will ever call back.
    offerHeard = false;
    save().sendHarvest(true, request(40, 30));
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(sentOf("harvest_get_red").empty());
}

TEST_F(HarvestTest, APondClaimCarriesThePondBonusAndLevel) {
    const Json flat = {{"config", {20, 20, 20, 20}}};
    base().ParkManageData = Json::array({flat, flat, flat, flat});
    base().parkLevleData = std::vector<int>{1, 1, 4, 1};
    save().sendHarvest(false, request(100, 30), true);
    // The level sent is the third entry of parkLevleData, the only one that is not 1.
    EXPECT_EQ(sentOf("harvest_get_red")[0].request["level"], 4);
    answerClaim(dataReply({{"award", 30}}));
    // The second flight entry is the coins: the request's 100 become 120 with the configured 20.
    EXPECT_EQ(lastFlight()[1].second, 120);
}

TEST_F(HarvestTest, TheHarvestPopupsClaimTakesOnlyARipePlot) {
    std::vector<Json> results;
    auto done = [&results](const Json& r) { results.push_back(r); };
    land().plantLandData(kCrops, 1, 101);
    land().setPlantCD(kCrops, 1, 10);
    // Plot 1 still has 10 s to go and plot 2 is empty, so neither may reach the server.
    save().sendHarvestFruits(1, done);
    save().sendHarvestFruits(2, done);  // empty
    EXPECT_TRUE(sentOf("harvest_get_red").empty());

    land().setPlantCD(kCrops, 1, 0);
    save().sendHarvestFruits(1, done);
    ASSERT_EQ(sentOf("harvest_get_red").size(), 1u);
    EXPECT_EQ(sentOf("harvest_get_red")[0].request,
              (Json{{"id", 1001}, {"level", 1}, {"source", 3}}));
    answerClaim(dataReply({{"award", 50}}));
    // Exactly one result: the two calls turned away above did not call `done`. The 50 is the
    // server's award.
    EXPECT_EQ(results, (std::vector<Json>{{{"redbag_count", 50},
                                           {"hardwork_value", 0},
                                           {"gold_count", 60},
                                           {"first_get", false}}}));
    EXPECT_TRUE(land().getLandEmpty(kCrops, 1));
    // The harvested crop goes into the warehouse as food 1001, the same id that the claim carried.
    EXPECT_EQ(ware().getFoodCount(1001), 1);
    // The last upload must already hold the emptied plot, or the next login would bring the crop
    // back.
    EXPECT_TRUE(
        uploadsOf(fw::GDataMgr::kRecordName).back()["landData"][1][0]["isEmpty"].get<bool>());
}

}  // namespace
}  // namespace fwtest
