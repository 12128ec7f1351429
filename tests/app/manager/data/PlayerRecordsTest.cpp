/*
 * Checks how a player's records are named, uploaded and read back, and what stands in when a
 * record cannot be had. The outcome of the download decides what follows: a record the server does
 * not have yet starts from defaults that may be uploaded, while a failed read gives the same
 * defaults for display but blocks uploads. Records are either handed straight to a set method or
 * requested by a load or read method and then answered by the test.
 */
#include "DataFixture.h"
#include "app/manager/PlayerRecords.h"
#include "support/BaseRecords.h"

namespace {

using eng::Json;

class PlayerRecordsTest : public fwtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        base->setUid(123456);
        // Stands in for the catalogue when the first unlock list is built: type 1 has one kind,
        // type 2 has two and other types have none.
        base->links().kindsOfType = [](int type) {
            if (type == 2)
                return Json::array(
                    {{{"id", 101}, {"isUnlock", 1}}, {{"id", 102}, {"isUnlock", 0}}});
            if (type == 1) return Json::array({{{"id", 301}, {"isUnlock", 0}}});
            return Json::array();
        };
    }
};

TEST_F(PlayerRecordsTest, KeysAreTheNameAndTheUserIdWithNothingBetween) {
    EXPECT_EQ(fw::records::key("parkLevel", 123456), "parkLevel123456");
    Json req = fw::records::uploadRequest("goldCoin", 5, {{"goldCoin", 12}});
    EXPECT_EQ(req["key"], "goldCoin5");
    EXPECT_EQ(req["stream"], R"({"goldCoin":12})");
    // The size is the length of the stream text: two braces, ten characters for the quoted name, a
    // colon and two digits make 15.
    EXPECT_EQ(req["stream_size"], 15);
    // A value that is neither a list nor a map is sent as {}.
    base->saveDataToServer(42, "x");
    EXPECT_EQ(sent.back().request["stream"], "{}");
}

TEST_F(PlayerRecordsTest, DownloadsTellAStoredRecordFromNoneAndFromAFailedRead) {
    using O = fw::records::Download::Outcome;
    struct Case {
        const char* what;
        fw::NetReply reply;
        O outcome;
    };
    // A closed connection and a server error both count as failed. The last text has its stated
    // size of 5 but does not parse, and counts as no record, so the player would start from
    // defaults.
    const std::vector<Case> cases = {
        {"stored", fwtest::storedReply({{"a", 1}}), O::Stored},
        {"none yet", fwtest::absentReply(), O::Absent},
        {"closed", fwtest::failedReply(), O::Failed},
        {"server error", fwtest::errorReply(3), O::Failed},
        {"undecodable", fwtest::dataReply({{"stream_size", 5}, {"stream", "{oops"}}), O::Absent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fw::records::readDownload(c.reply).outcome, c.outcome);
    }
}

TEST_F(PlayerRecordsTest, ANewPlayerStartsFromTheDefaultsAndUploadsTheFirstUnlockListOnce) {
    base->setParkLevel(fwtest::absentReply());
    base->setGoldCoin(fwtest::absentReply());
    base->setLimitAdvConfig(fwtest::storedReply({{"advCfg", {{"1", 3}}}}));
    base->setadvWatchNumConfig(fwtest::absentReply());
    // This only sends the download; the list is built when the answer arrives on the next line.
    base->loadUnlockData();
    answerDownload("Unlock", fwtest::absentReply());

    EXPECT_EQ(base->goldCoin, 1000);
    EXPECT_EQ(*base->getSomeThingLevel(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(base->getadvWatchNum(1), 0);
    // The outer list runs by type, from 1 to 3, and a type without kinds keeps an empty list so
    // that the positions still match.
    Json first =
        Json::array({Json::array({{{"isUnlock", 0}, {"id", 301}}}),
                     Json::array({{{"isUnlock", 1}, {"id", 101}}, {{"isUnlock", 0}, {"id", 102}}}),
                     Json::array()});
    EXPECT_EQ(base->unlockState, first);
    EXPECT_EQ(uploadsOf("Unlock"), std::vector<Json>{first});
    EXPECT_EQ(base->getUnlockState(2, 101), 1);
    // An unknown id gives no value rather than a locked state.
    EXPECT_FALSE(base->getUnlockState(2, 999));

    // The start-up setting replaces the 1000 coins.
    base->links().initGoldCoin = [] { return std::optional<double>(250); };
    base->setGoldCoin(fwtest::absentReply());
    EXPECT_EQ(base->goldCoin, 250);
}

TEST_F(PlayerRecordsTest, CoinsLoadAtLeastZeroAndEveryChangeReplacesTheRecordWhole) {
    // The lower bound of 0 applies on loading only: -50 becomes 0, then 0 + 30 = 30, and 30 - 100
    // = -70 is kept.
    base->setGoldCoin(fwtest::storedReply({{"goldCoin", -50}}));
    EXPECT_EQ(base->goldCoin, 0);
    base->addGoldCoin(30);
    base->addGoldCoin(-100);  // no lower bound, and still uploaded
    EXPECT_EQ(uploadsOf("goldCoin"), (std::vector<Json>{{{"goldCoin", 30}}, {{"goldCoin", -70}}}));
}

TEST_F(PlayerRecordsTest, ARecordWhoseReadFailedIsNeverOverwrittenByItsDefaults) {
    base->setGoldCoin(fwtest::failedReply());
    base->setParkLevel(fwtest::failedReply());
    // The limits do load, so id 1 is countable and only the failed count record can hold back its
    // upload below.
    base->setLimitAdvConfig(fwtest::storedReply({{"advCfg", {{"1", 3}}}}));
    base->setadvWatchNumConfig(fwtest::failedReply());
    base->loadUnlockData();
    answerDownload("Unlock", fwtest::failedReply());
    // Forgets the requests made while loading, so that what follows sees only those caused by the
    // changes.
    sent.clear();

    // The defaults serve the screens...
    EXPECT_EQ(base->goldCoin, 1000);
    EXPECT_EQ(base->getSomeThingLevel(1), 1);
    EXPECT_TRUE(base->unlockState.empty());
    // ...but none of them reaches the server.
    base->addGoldCoin(5);
    base->setSomeThingLevel(1, 2);
    base->addAdvWatchNum(1);
    EXPECT_FALSE(base->saveUnlockData());
    EXPECT_TRUE(sentOf("upload").empty());
    // The change still applies locally, 1000 + 5, although it was not uploaded.
    EXPECT_EQ(base->goldCoin, 1005);

    // Nor before the read has answered at all.
    base->reset();
    base->addGoldCoin(1);
    EXPECT_TRUE(sentOf("upload").empty());
}

TEST_F(PlayerRecordsTest, TheSignInHintCountIsKeptOnlyFromARecordOfToday) {
    base->updateBaseData(fwtest::makeBaseRecord({{"server_uct", 19675.0 * 86400}}));
    const auto today = base->today();
    base->readSignInData();
    // The count carries the day it was stored on; yesterday's is dropped and leaves no value, not
    // 0.
    answerDownload("SignIn", fwtest::storedReply({{"signInTipCount", 7}, {"day", today - 1}}));
    EXPECT_FALSE(base->signInTipCount);
    base->readSignInData();
    answerDownload("SignIn", fwtest::storedReply({{"signInTipCount", 7}, {"day", today}}));
    EXPECT_EQ(base->signInTipCount, 7);
    // Sending uploads one less than the held count, 7 - 1 = 6, stamped with today.
    base->sendSignInData();
    EXPECT_EQ(uploadsOf("SignIn"), (std::vector<Json>{{{"signInTipCount", 6}, {"day", today}}}));
}

TEST_F(PlayerRecordsTest, TheStoreReviewModeSendsNothing) {
    // In this mode even the downloads are left out, yet coins still start at 1000 and change
    // locally.
    review = true;
    base->setGoldCoin(fwtest::absentReply());
    base->addGoldCoin(10);
    base->loadUnlockData();
    base->readSignInData();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(base->goldCoin, 1010);
}

}  // namespace
