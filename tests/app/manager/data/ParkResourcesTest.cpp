/*
 * Feeds canned server replies into the base record's manager and checks the values the game reads
 * back: facility bonuses, video limits, free red packets and the QR code picture. The resource
 * tests call the set methods directly, in place of a download, and then read the getters and the
 * uploads kept by the fixture. The claim and QR code tests hold the callbacks of the requests
 * instead, so each step is answered when the test chooses. Limits have to be loaded before the
 * watch counts, because fresh counts take their ids from the limits.
 */
#include "DataFixture.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "config/NetConfig.h"
#include "support/BaseRecords.h"

namespace {

using eng::Json;

// Four facilities; the pond's bonus at level 1 is 10 and the scarecrow's is 2.
Json parkManage() {
    // b1 is the bonus at level 1 and b2 the one at level 2; the other members are the same for
    // each facility.
    auto row = [](double b1, double b2) {
        return Json{
            {"name", "f"}, {"desc", "+%d"}, {"config", {b1, b2}}, {"upLevelCoin", {0, 100}}};
    };
    // The position gives the facility number, counted from 1, so the third row is the pond and the
    // fourth the scarecrow.
    return Json::array({row(5, 6), row(3, 4), row(10, 12), row(2, 3)});
}

class ParkResourcesTest : public fwtest::DataFixture {
  protected:
    // Loads all four resources in the order the manager needs. The missing count record makes it
    // start a count of 0 for each limited id, which is why the limits go in before it.
    void loadPark(const Json& levels, const Json& limits) {
        base->setParkManageConfig(fwtest::storedReply(parkManage()));
        base->setParkLevel(fwtest::storedReply(levels));
        base->setLimitAdvConfig(fwtest::storedReply({{"advCfg", limits}}));
        base->setadvWatchNumConfig(fwtest::absentReply());
    }
};

TEST_F(ParkResourcesTest, NothingIsAnsweredBeforeTheResourcesArrive) {
    // One facility's level falls back to 1, while the whole list and the bonus stay empty until
    // loaded.
    EXPECT_EQ(base->getSomeThingLevel(1), 1);
    EXPECT_FALSE(base->getSomeThingLevel());
    EXPECT_FALSE(base->getSomeThingAddtionRatio());
    EXPECT_EQ(base->backRealAddCoin(3, 101), 101);
    // A limit of 0 means no limit, which is why the next line reports 999 videos left.
    EXPECT_EQ(base->getLimitAdvConfig(11), 0);
    EXPECT_EQ(base->backRestWatchAds(11), 999);
    // An id without a limit is not counted, so the count below stays 0 and no entry appears.
    base->addAdvWatchNum(11);
    EXPECT_EQ(base->getadvWatchNum(11), 0);
    base->resetOtherDayData();
    EXPECT_TRUE(base->advWatchNumConfig.empty());
    EXPECT_TRUE(base->readCustomerServiceConfig().is_null());
}

TEST_F(ParkResourcesTest, BonusesComeFromTheFacilityRowAtItsLevel) {
    loadPark({1, 2, 1, 1}, Json::object());
    // Without a number the first facility is meant: row (5, 6) at level 1 gives 5.
    EXPECT_EQ(base->getSomeThingAddtionRatio(), 5);
    // Facility 2 is held at level 2, so the second entry of its row (3, 4) applies.
    EXPECT_EQ(base->getSomeThingAddtionRatio(2), 4);
    EXPECT_EQ(base->getSomeThingAddtionRatio(5), 2);  // past the held levels: the last
    EXPECT_EQ(base->getSomeThingLevel(5), 1);
    EXPECT_EQ(base->backRealAddCoin(3, 101), 111);  // ⌊101 × 110 ÷ 100⌋
    // An amount that is not a number counts as 0 coins.
    EXPECT_EQ(base->backRealAddCoin(std::nullopt, "many"), 0);
    EXPECT_EQ(base->backRealAddCoin(5, 101), 101);  // no held level: unchanged

    listen(fw::kSomeThingUpLevel);
    base->setSomeThingLevel(3, 2);
    // At level 2 the pond's bonus is 12, so 100 × 112 ÷ 100 = 112.
    EXPECT_EQ(base->backRealAddCoin(3, 100), 112);
    // The whole list of levels is uploaded, not just the changed one, and the event's first
    // argument is the facility number.
    EXPECT_EQ(uploadsOf("parkLevel"), std::vector<Json>{Json::array({1, 2, 2, 1})});
    EXPECT_EQ(firstArgs, std::vector<Json>{3});
}

TEST_F(ParkResourcesTest, VideosLeftFollowTheLimitsTheCountsAndTheScarecrow) {
    // Id 3 may be watched three times, id 1 has the limit 0, and id 11 is not in the limits at
    // all.
    loadPark({1, 1, 1, 1}, {{"3", 3}, {"1", 0}});
    // The scarecrow's 2 extra videos limit the all-crops speed-up, which is never counted.
    EXPECT_EQ(base->getLimitAdvConfig(11), 2);
    for (int i = 0; i < 4; ++i) base->addAdvWatchNum(11);
    EXPECT_EQ(base->backRestWatchAds(11), 2);
    EXPECT_EQ(base->getUpSpeedTime(11), 2);
    EXPECT_TRUE(uploadsOf("advWatchNum").empty());

    // Counting does not stop at the limit of 3: the count reaches 5, each step is uploaded, and 3
    // - 5 is shown as 0 left.
    for (int i = 0; i < 5; ++i) base->addAdvWatchNum(3);
    EXPECT_EQ(base->getadvWatchNum(3), 5);
    EXPECT_EQ(base->backRestWatchAds(3), 0);    // never below 0
    EXPECT_EQ(base->backRestWatchAds(1), 999);  // a limit of 0 is none
    EXPECT_EQ(base->backRestWatchAds(std::nullopt), 999);
    EXPECT_EQ(base->getadvWatchNum(std::nullopt), 0);
    auto uploads = uploadsOf("advWatchNum");
    ASSERT_EQ(uploads.size(), 5u);
    // The last upload carries the counts of both limited ids, including id 1, which was never
    // watched.
    EXPECT_EQ(uploads.back()["tab"], Json({{"3", 5}, {"1", 0}}));
}

TEST_F(ParkResourcesTest, StoredCountsAreKeptOnlyFromTheSameServerDay) {
    // Midnight in game time, which runs 8 hours ahead of the server_uct value; hence the 8 hours
    // taken off below.
    const double midnight = 19676.0 * 86400;
    base->updateBaseData(
        fwtest::makeBaseRecord({{"server_uct", midnight + 3600 - 8 * 3600}}));  // 01:00 of the day
    base->setLimitAdvConfig(fwtest::storedReply({{"advCfg", {{"3", 4}, {"5", 2}}}}));

    // Only 61 minutes lie between this record and the server's time, but the day has changed. The
    // stored 2 is dropped and each limited id starts again at 0.
    base->setadvWatchNumConfig(
        fwtest::storedReply({{"tab", {{"3", 2}}}, {"passTime", midnight - 60}}));  // 23:59
    EXPECT_EQ(base->advWatchNumConfig, Json({{"3", 0}, {"5", 0}}));

    // Ten seconds after midnight is the same day, so the stored counts are taken as they are,
    // without adding the limited id 5.
    base->setadvWatchNumConfig(
        fwtest::storedReply({{"tab", {{"3", 2}}}, {"passTime", midnight + 10}}));
    EXPECT_EQ(base->advWatchNumConfig, Json({{"3", 2}}));
    base->addAdvWatchNum(5);  // limited, but not in today's stored counts
    EXPECT_EQ(base->getadvWatchNum(5), 0);
}

TEST_F(ParkResourcesTest, BrokenOrMissingResourcesGiveTheirDefaults) {
    base->setParkManageConfig(fwtest::storedReply({{"not", "a list"}}));
    EXPECT_TRUE(base->ParkManageData.empty());
    // The limits have to be a map of ids; a list in their place leaves them empty, as does the
    // failed read below.
    base->setLimitAdvConfig(fwtest::storedReply({{"advCfg", Json::array({1})}}));
    EXPECT_TRUE(base->LimitAdvConfig.empty());
    base->setLimitAdvConfig(fwtest::failedReply());
    EXPECT_TRUE(base->LimitAdvConfig.empty());
    // A map where the list of levels belongs gives four facilities at level 1.
    base->setParkLevel(fwtest::storedReply({{"levels", 3}}));
    EXPECT_EQ(*base->getSomeThingLevel(), (std::vector<int>{1, 1, 1, 1}));
}

}  // namespace

namespace {

class FreeRedPackTest : public fwtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The Free table has to be defined before a test looks up its entries. Ranges are written
        // into those shared entries, and the tests count on NewUserRed starting without one.
        fw::defineEnumerations();
    }
};

TEST_F(FreeRedPackTest, RangesComeFromTheResourceAndClaimsDrawWithinThem) {
    auto balloon = fw::EC_ExtensionCfg().Free.find("Balloon");
    ASSERT_TRUE(balloon);
    // Ranges are keyed by the entry's id as text. The key that is not a number is passed over and
    // does not spoil the others.
    base->setFreeRedPackRanges(
        fwtest::storedReply({{std::to_string(balloon->id), {{"min", 20}, {"max", 30}}},
                             {"not a number", {{"min", 1}, {"max", 2}}}}));
    // The range is read through the entry found before the call, so it was written into the shared
    // table and not into a copy.
    EXPECT_EQ(balloon->randArea, Json({{"min", 20}, {"max", 30}}));
    EXPECT_TRUE(fw::EC_ExtensionCfg().Free.find("NewUserRed")->randArea.is_null());

    Json got;
    // The amount is drawn at random, so one claim would prove little; twenty are checked against
    // both ends, 20 and 30, which are allowed.
    for (int i = 0; i < 20; ++i) {
        base->rcvFreeRedPack(*balloon, [&](const fw::NetReply& r) { got = *r.data; });
    }
    ASSERT_EQ(sentOf("rcvfree_red").size(), 20u);
    for (const auto& s : sent) {
        EXPECT_EQ(s.request["id"], balloon->id);
        EXPECT_EQ(s.request["source"], balloon->source);
        EXPECT_GE(s.request["redpack"], 20);
        EXPECT_LE(s.request["redpack"], 30);
    }
    // Only the first claim is answered, and its reply data reaches the caller's callback
    // unchanged.
    sent[0].done(fwtest::dataReply({{"get_redpack", 25}}));
    EXPECT_EQ(got["get_redpack"], 25);

    // Without a range nothing is claimed.
    base->rcvFreeRedPack(*fw::EC_ExtensionCfg().Free.find("NewUserRed"));
    EXPECT_EQ(sent.size(), 20u);
}

TEST_F(FreeRedPackTest, TheNewcomerPacketIsClaimedOnce) {
    listen(fw::kFreeRedPackAward);
    int calls = 0;
    base->rcvFresh([&](const Json&) { ++calls; });
    ASSERT_EQ(sentOf("fresh_recv").size(), 1u);
    // The reply marks the packet as claimed and announces the 300 received.
    sent.back().done(fwtest::dataReply({{"get_redpack", 300}}));
    EXPECT_TRUE(base->getFreshRcvState());
    EXPECT_EQ(firstArgs, std::vector<Json>{300});
    EXPECT_EQ(calls, 0);  // the popup calls back when it closes

    // Once claimed, a second call sends nothing and calls back at once with null, so a waiting
    // caller can go on.
    base->rcvFresh([&](const Json& r) {
        ++calls;
        EXPECT_TRUE(r.is_null());
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sentOf("fresh_recv").size(), 1u);
}

}  // namespace

namespace {

class QRCodeTest : public fwtest::DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        base->setUid(123456);
        // Both links only keep their callback, so a test decides when the address and then the
        // image arrive. A later request replaces the kept callback.
        base->links().webGet = [this](const std::string& url, auto done) {
            asked.push_back(url);
            answer = done;
        };
        base->links().cachedImage = [this](const std::string& url, auto done) {
            images.push_back(url);
            imageDone = done;
        };
    }
    std::vector<std::string> asked, images;
    std::function<void(const std::optional<Json>&)> answer;
    std::function<void(bool, const std::string&)> imageDone;
};

TEST_F(QRCodeTest, TheSpriteComesAtOnceAndShowsTheImageWhenItArrives) {
    std::vector<std::string> paths;
    // The sprite is held in a variable because the callback runs only while the sprite is alive.
    auto sprite = base->getQRCode([&](const std::string& p) { paths.push_back(p); });
    ASSERT_TRUE(sprite);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "https://share.fernwhistle.example/Home/ProcessRequest?action="
              "getqrcode&userid=123456");
    // The address in ImgUrl goes to the image cache, and the path the cache answers with reaches
    // the callback.
    answer(Json{{"code", 0}, {"data", {{"ImgUrl", "https://img.example/qr.png"}}}});
    EXPECT_EQ(images, std::vector<std::string>{"https://img.example/qr.png"});
    imageDone(true, env.writable() + ".cache/qr.png");
    EXPECT_EQ(paths, std::vector<std::string>{env.writable() + ".cache/qr.png"});

    // The start-up document's share address wins; the test server has its own.
    fw::G::NetConfig().connetServer = 2;
    EXPECT_EQ(fw::BaseDataMgr::shareWebBase(),
              "https://share-test.fernwhistle.example/Home/ProcessRequest?action=");
    fw::G::NetConfig().ShareWebUrl = "https://s.example/p?action=";
    EXPECT_EQ(fw::BaseDataMgr::shareWebBase(), "https://s.example/p?action=");
}

TEST_F(QRCodeTest, NoCallbackWithoutAnImageOrOnceTheSpriteIsGone) {
    int calls = 0;
    auto count = [&](const std::string&) { ++calls; };
    base->getQRCode(count);
    // Neither a reply without ImgUrl nor a missing reply leads to an image request.
    answer(Json{{"data", Json::object()}});
    answer(std::nullopt);
    EXPECT_TRUE(images.empty());

    auto sprite = base->getQRCode(count);
    answer(Json{{"data", {{"ImgUrl", "https://img.example/qr.png"}}}});
    // The image has already been asked for here, so the late answer has to find the sprite gone
    // and stay silent.
    sprite.reset();  // the screen closed
    imageDone(true, "/tmp/qr.png");
    // This sprite is kept alive, so it is the failed image alone that keeps the callback from
    // running.
    auto kept = base->getQRCode(count);
    answer(Json{{"data", {{"ImgUrl", "https://img.example/qr.png"}}}});
    imageDone(false, "");
    EXPECT_EQ(calls, 0);
}

}  // namespace
