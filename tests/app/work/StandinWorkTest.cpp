// What the stand-in answers work for crystals: each item a number of times a day and only by
// its own kind of step, each step paying crystals; an exchange priced by its tier alone, one a
// day, charged and withdrawn together or not at all.
#include "WorkFixture.h"
#include "app/network/NetClient.h"
#include "standin/game/Errors.h"

namespace worktest {
namespace {

namespace err = standin::game::err;

class StandinWork : public WorkFixture {
  protected:
    fw::NetReply request(const std::string& name, const Json& data = Json::object()) {
        std::optional<fw::NetReply> got;
        fw::G::NetClient().SendData("work", name, data, [&](const fw::NetReply& r) { got = r; });
        EXPECT_TRUE(answered([&] { return got.has_value(); }));
        return got.value_or(fw::NetReply{});
    }
};

TEST_F(StandinWork, AnItemIsWorkedItsDayNumberOfTimesByItsOwnKind) {
    std::int64_t held = 0;
    for (int n = 1; n <= 5; ++n) {
        const fw::NetReply r = request("watch_video", {{"id", 2}, {"count", n - 1}});
        ASSERT_TRUE(r.data) << n;
        EXPECT_EQ((*r.data)["count"], n);
        EXPECT_EQ((*r.data)["finish"], n == 5 ? 1 : 0);
        const auto now = (*r.data)["crystal"].get<std::int64_t>();
        EXPECT_GE(now - held, 5);
        EXPECT_LE(now - held, 20);
        held = now;
    }
    EXPECT_EQ(serverBalance(Currency::Crystal), held);
    EXPECT_EQ(request("watch_video", {{"id", 2}, {"count", 5}}).errCode(), err::kNoneLeft);
    EXPECT_EQ(request("watch_webpage", {{"id", 1}, {"count", 0}}).errCode(), err::kOutOfRange);
    EXPECT_EQ(request("watch_video", {{"id", 3}, {"count", 0}}).errCode(), err::kOutOfRange);
    EXPECT_EQ(request("watch_video", {{"id", 99}, {"count", 0}}).errCode(), err::kOutOfRange);
    EXPECT_EQ(serverBalance(Currency::Crystal), held);
    const fw::NetReply info = request("info");
    ASSERT_TRUE(info.data);
    EXPECT_EQ((*info.data)["crystal"], held);
    EXPECT_EQ((*info.data)["item"][1]["video_count"], 5);
}

TEST_F(StandinWork, AnExchangeIsPricedByItsTierOnceADay) {
    giveCrystals(649);
    // The client's words are not a price.
    const Json cheap{{"tier", 0}, {"count", 1}, {"crystals", 1}, {"yuan", 5}};
    EXPECT_EQ(request("exchange", cheap).errCode(), err::kConditions);
    EXPECT_EQ(request("exchange", {{"tier", 3}}).errCode(), err::kOutOfRange);
    EXPECT_TRUE(exchanges().empty());
    EXPECT_EQ(serverBalance(Currency::Crystal), 649);

    giveCrystals(4000);
    const fw::NetReply ok = request("exchange", cheap);
    ASSERT_TRUE(ok.data);
    EXPECT_EQ((*ok.data)["rst"]["err"], 0);
    EXPECT_EQ((*ok.data)["crystal"], 4649 - 650);
    EXPECT_EQ(request("exchange", {{"tier", 2}}).errCode(), err::kDoneToday);
    EXPECT_EQ(serverBalance(Currency::Crystal), 4649 - 650);
    ASSERT_EQ(exchanges().size(), 1u);
    EXPECT_EQ(exchanges()[0].fen, 100);
    const fw::NetReply info = request("info");
    ASSERT_TRUE(info.data);
    EXPECT_EQ((*info.data)["exchange"], Json::array({1, 0, 0}));
}

}  // namespace
}  // namespace worktest
