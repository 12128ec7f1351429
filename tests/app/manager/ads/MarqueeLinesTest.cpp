// The marquee's made-up lines and its lottery winners.
#include <cmath>
#include <regex>
#include <set>

#include "AdsFixture.h"
#include "app/manager/MarqueeLines.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;
namespace MD = fw::MarqueeData;
using fw::NameTable;

// Checks the marquee's invented lines and its list of lottery winners, mostly by reading the
// marked-up content back with regular expressions. Invented lines are random, so those tests
// repeat the call many times and check each value against an allowed set or range. Winner lines
// are exact: addMarqueeLotto puts records into state().lottoMsg, and msgToStrData turns that list
// into lines for display. Both kinds draw on the shared marquee state, which the constructor
// prepares before each test.
class MarqueeLines : public fwtest::AdsFixture {
  protected:
    MarqueeLines() {
        // One row per table makes a random pick predictable. getRandomName reads the first table,
        // whose name is one character too long on purpose; the head image expected in the cash
        // draw lines comes from the second.
        MD::state().setNameTables(NameTable({{1, "一二三四五六七", ""}}),
                                  NameTable({{1, "机器人", "http://img.test/images/1.png"}}));
        // The marquee has a send link of its own, so the fixture's recorder is handed on. Without
        // this, sentOf would not see the lottery request.
        MD::state().links.send = fw::G::AdsGlobals().links.send;
    }
    // The amounts (the text of the amount colour) of a kind's lines, over many calls.
    std::vector<std::string> amounts(int type, int calls = 60) {
        static const std::regex amount("<color=255,222,0>([0-9.]+)");
        std::vector<std::string> out;
        for (int i = 0; i < calls; ++i) {
            for (const Json& line : MD::getMarqueeData(type)) {
                // Kept in a named string because the regex iterator points into it and would
                // dangle on a temporary.
                const std::string content = line["content"];
                // A line may hold several amounts, so the iterator walks through them; a
                // default-built iterator marks the end.
                for (std::sregex_iterator it(content.begin(), content.end(), amount), end;
                     it != end; ++it) {
                    out.push_back((*it)[1]);
                }
            }
        }
        return out;
    }
    // A record in the shape of the roll_caption reply, with the time both inside info and beside
    // it.
    static Json winner(std::int64_t uid, double time, int category, int count) {
        return {{"info",
                 {{"uid", uid},
                  {"name", "赢家" + std::to_string(uid)},
                  {"headurl", "http://img.test/h.png"},
                  {"time", time},
                  {"category", category},
                  {"count", count}}},
                {"time", time}};
    }
};

TEST(MarqueeTime, TheTimeAgoText) {
    // Minutes are split off only above 60, so 60 stays in seconds and 61 becomes 1 minute 1
    // second. 120 is 2 * 60 + 0 and the zero seconds are left out; 599 is 9 * 60 + 59.
    for (auto [t, text] : std::vector<std::pair<int, std::string>>{
             {1, "1秒"}, {60, "60秒"}, {61, "1分1秒"}, {120, "2分"}, {599, "9分59秒"}}) {
        EXPECT_EQ(MD::getTimeStr(t), text) << t;
    }
}

TEST_F(MarqueeLines, EachMarqueeTypeGivesTwoToTenOrdinaryLines) {
    // A type without lines gives an empty array, and 5 is such a gap between types that have them.
    for (int type : {0, 5, 8}) EXPECT_TRUE(MD::getMarqueeData(type).empty()) << type;
    for (int type : {1, 2, 3, 4, 6, 7}) {
        for (int i = 0; i < 20; ++i) {
            Json lines = MD::getMarqueeData(type);
            ASSERT_GE(lines.size(), 2u) << type;
            ASSERT_LE(lines.size(), 10u) << type;
            for (const Json& l : lines) {
                EXPECT_EQ(l["msgType"], 3);
                // The stamp is the wall clock cut to whole seconds: 1000.7 would be stored as
                // 1000.
                EXPECT_EQ(l["time"], std::floor(env.clock().wall()));
            }
        }
    }
}

TEST_F(MarqueeLines, AmountsComeFromTheTablesWrittenInTheirShortestForm) {
    // The single values of the lobby table, in yuan.
    const std::set<std::string> lobby{
        "0.3",   "0.5",  "1",    "3",    "5",    "10",   "20",   "20.9", "23",   "25.3",
        "27.8",  "30",   "30.5", "33.4", "36.5", "39.8", "43.3", "47",   "50",   "50.9",
        "55",    "59.3", "63.8", "68.5", "73.4", "78.6", "84.1", "90",   "96.5", "100",
        "103.5", "111",  "119",  "128",  "138",  "149",  "161",  "174",  "189",  "200",
        "206",   "226",  "251",  "281",  "300",  "331",  "401",  "500",  "501"};
    for (const std::string& a : amounts(1)) {
        const double v = std::stod(a);
        // The last row is a range in hundredths: any amount from 150 to 180.
        EXPECT_TRUE(lobby.count(a) || (v >= 150 && v <= 180)) << a;
    }
}

TEST_F(MarqueeLines, OnlyTheTopRangeOfTheCashDrawGivesGrandPrizeLines) {
    // These lines write the colour with a leading # and another value, so the pattern in amounts()
    // would not find them.
    static const std::regex amount("<color=#FDFA25>([0-9.]+)元红包");
    const std::set<std::string> ordinary{"8", "15", "20", "28", "38", "50", "65"};
    for (int i = 0; i < 40; ++i) {
        for (const Json& line : MD::getCashDraw()) {
            const std::string content = line["content"];
            ASSERT_EQ(content.rfind("</head>http://img.test/images/1.png</head>", 0), 0u);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(content, m, amount)) << content;
            // The grand prize words decide which set applies: a grand line with 65 fails, and so
            // does an ordinary line with 90.
            const bool grand = content.find("金龟大奖") != std::string::npos;
            const double v = std::stod(m[1]);
            if (grand) {
                EXPECT_TRUE(v >= 81.5 && v <= 127.8) << content;
            } else {
                EXPECT_TRUE(ordinary.count(m[1])) << content;  // 650 is an ordinary 65
            }
        }
    }
}

TEST_F(MarqueeLines, AnInvitationAmountIsHalfAYuanToTwoAndAHalfPerInvitee) {
    static const std::regex invite(
        "最近邀请了<color=12,255,0>([0-9]+)人</color>获得了<color=255,222,0>([0-9.]+)元");
    int seen = 0;
    for (int i = 0; i < 80; ++i) {
        for (const Json& line : MD::getMarqueeinvite()) {
            const std::string content = line["content"];
            std::smatch m;
            // Lines with other wording are skipped. The count in seen makes sure that some line
            // matched, since otherwise the test would pass without checking an amount.
            if (!std::regex_search(content, m, invite)) continue;
            ++seen;
            const double persons = std::stod(m[1]);
            const double amount = std::stod(m[2]);
            EXPECT_GE(amount, 0.5 * persons);
            EXPECT_LE(amount, 2.5 * persons);
            // A share of 0.5, 1.5 or 2.5 yuan doubles to an odd number, and a sum of n odd numbers
            // is odd or even as n is. Three invitees with 4.5 yuan give 9 - 3 = 6 and pass; 4 yuan
            // would give 5 and fail.
            EXPECT_EQ(std::fmod(amount * 2 - persons, 2), 0) << content;  // halves only
        }
    }
    EXPECT_GT(seen, 0);
}

TEST_F(MarqueeLines, NicknamesAreCutToSixWide) {
    // Seven characters are over the limit of six, so five stay and three dots follow. Exactly six,
    // as below, are left whole.
    EXPECT_EQ(MD::getRandomName(), "一二三四五...");
    MD::state().setNameTables(NameTable({{1, "一二三四五六", ""}}), NameTable());
    EXPECT_EQ(MD::getRandomName(), "一二三四五六");
}

TEST_F(MarqueeLines, TheRobotTableHasAHeadImageForEachOfItsFirstTwoThousand) {
    // The second argument becomes the front of the head image url, ahead of /images/1.png.
    NameTable robots = NameTable::robots("res/table/robotname.json", "http://img.test");
    ASSERT_GE(robots.getRobotConfigLen(), 2000u);
    EXPECT_EQ(robots.getRobotHeadUrlById(1), "http://img.test/images/1.png");
    // Ids start at 1. An id below or above the table gives an empty string, so a caller can test
    // for that instead of checking the range first.
    EXPECT_EQ(robots.getRobotHeadUrlById(0), "");
    EXPECT_EQ(robots.getRobotNameById(static_cast<std::int64_t>(robots.getRobotConfigLen()) + 1),
              "");
    EXPECT_FALSE(robots.getRobotNameById(2000).empty());
}

TEST_F(MarqueeLines, WinnerLinesNameThePrizeByItsCategory) {
    // Counts of categories 19 and 16 are in hundredths of a yuan: 250 reads 2.5 and 500 reads 5,
    // each with its own wording. Category 99 shows its count of 3 unchanged. The times fall from
    // 300 to 100, so the records are already newest first and line i belongs to record i.
    MD::addMarqueeLotto(
        Json::array({winner(1, 300, 19, 250), winner(2, 200, 16, 500), winner(3, 100, 99, 3)}), 3);
    Json lines = MD::msgToStrData();
    ASSERT_EQ(lines.size(), 3u);
    const std::string red(*fw::EC_ItemTypeName(19));
    const std::string lotus(*fw::EC_ItemTypeName(16));
    EXPECT_NE(
        lines[0]["content"].get<std::string>().find("<color=255,222,0>2.5元" + red + "</color>"),
        std::string::npos);
    EXPECT_NE(lines[1]["content"].get<std::string>().find("价值5元的" + lotus), std::string::npos);
    EXPECT_NE(lines[2]["content"].get<std::string>().find("<color=255,222,0>3</color>"),
              std::string::npos);
    // A winner line shows the head image from the record, not one from the robot table.
    EXPECT_EQ(
        lines[0]["content"].get<std::string>().rfind("</head>http://img.test/h.png</head>", 0), 0u);
}

TEST_F(MarqueeLines, TheLotteryListKeepsTheThirtyNewestWithoutRepeats) {
    Json records = Json::array();
    // Each uid has the time 1000 + uid, so uid 1 is the oldest. The checks below can then name the
    // record at either end of the list by its uid.
    for (int i = 1; i <= 30; ++i) records.push_back(winner(i, 1000 + i, 8, 1));
    MD::addMarqueeLotto(records, records.size());
    MD::addMarqueeLotto(Json::array({winner(5, 1005, 8, 1)}), 1);  // held already
    EXPECT_EQ(MD::state().lottoMsg.size(), 30u);
    // The list is full, so a newer record goes in at the front and the last one drops off the
    // back.
    MD::addMarqueeLotto(Json::array({winner(31, 2000, 8, 1)}), 1);
    const Json& list = MD::state().lottoMsg;
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list.front()["uid"], 31);
    EXPECT_EQ(list.back()["uid"], 2);  // the oldest, 1001, went
}

TEST_F(MarqueeLines, WinnerNamesCannotOpenMarkup) {
    Json w = winner(1, 10, 8, 1);
    // The name is placed inside text that is read as markup, so a tag in it must not survive in
    // its opening form. How the name is altered is left open.
    w["info"]["name"] = "<link>x</link>";
    MD::addMarqueeLotto(Json::array({w}), 1);
    const std::string content = MD::msgToStrData()[0]["content"];
    EXPECT_EQ(content.find("<link"), std::string::npos);
}

TEST_F(MarqueeLines, LotteryLinesAreFetchedWhenNoneAreHeldOrAfterAMinute) {
    std::vector<Json> got;
    auto bar = [&](const Json& lines) { got.push_back(lines); };
    MD::getMarqueeLotto(bar);
    auto sends = sentOf("roll_caption", "do_work");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_TRUE(got.empty());
    fw::NetReply reply;
    reply.code = 200;
    reply.datas = Json::array({winner(7, 50, 8, 2)});
    // sentOf returns copies, but the copied callback still reaches the bar that is waiting for the
    // lines.
    sends[0].done(reply);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].size(), 1u);

    env.clock().advance(59);
    MD::getMarqueeLotto(bar);  // held and fresh: at once
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(sentOf("roll_caption", "do_work").size(), 1u);
    // Now 59 + 1 = 60 seconds have passed since the fetch, so an age of exactly one minute already
    // counts as stale.
    env.clock().advance(1);
    MD::getMarqueeLotto(bar);
    EXPECT_EQ(sentOf("roll_caption", "do_work").size(), 2u);

    // A failed fetch shows the text of its error code and leaves the held winner in place, so
    // there are still lines to show.
    sentOf("roll_caption", "do_work").back().done(errorReply(0x0a));
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::err(0x0a));
    EXPECT_EQ(MD::state().lottoMsg.size(), 1u);
}

}  // namespace
