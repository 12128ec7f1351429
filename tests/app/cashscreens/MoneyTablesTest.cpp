// The money of each cash screen in the unit and the cut its screen gives it: balance units
// (10000 to the yuan) and fen, printed from whole numbers, never rounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cash/Money.h"
#include "app/lobby/popui/CashRedLayer.h"
#include "app/lobby/popui/DailyBonus.h"
#include "app/lobby/popui/JBRecord.h"
#include "app/lobby/popui/WithdrawalActivityRecordLayer.h"
#include "app/lobby/popui/finalGoal.h"
#include "app/lobby/popui/fiveYuanWithdrawLayer.h"
#include "app/tools/TzScope.h"

namespace {

namespace money = fw::money;

struct Case {
    std::int64_t in;
    std::string out;
};

// The formatter is a plain function pointer, so free and static member functions fit, but not a
// capturing lambda. A failure names the table and the input.
void expectAll(const std::vector<Case>& cases, std::string (*format)(std::int64_t),
               const char* what) {
    for (const Case& c : cases) EXPECT_EQ(format(c.in), c.out) << what << " of " << c.in;
}

// 10000 units make a yuan, so 3099 is 0.3099 and prints as 0.30. Negative amounts are cut towards
// zero: -2599 gives -0.25, not -0.26.
TEST(CashMoney, BalanceUnitsAndFenAreCutNeverRounded) {
    expectAll({{3000, "0.30"},
               {3099, "0.30"},
               {9999, "0.99"},
               {10050, "1.00"},
               {15000, "1.50"},
               {0, "0.00"},
               {-2599, "-0.25"}},
              money::yuan, "yuan");
    // The short form drops trailing zeros and a bare point: 15000 gives 1.5, 10000 gives 1, and
    // 99, below one fen, gives 0.
    expectAll({{1999, "0.19"}, {5000, "0.5"}, {15000, "1.5"}, {10000, "1"}, {99, "0"}},
              money::yuanShort, "short yuan");
    expectAll({{30, "0.3"}, {2000, "20"}, {150, "1.5"}, {188, "1.88"}, {0, "0"}}, money::fenShort,
              "fen");
    expectAll({{30, "0.30"}, {150, "1.50"}, {100, "1.00"}}, money::fenFixed, "fixed fen");
    // Numbers may come as text, and 2999.9999 is taken as 3000 before any cutting; a plain
    // truncation would lose a unit. An object counts as 0.
    EXPECT_EQ(money::whole(eng::Json("2999")), 2999);
    EXPECT_EQ(money::whole(eng::Json(2999.9999)), 3000) << "a reply's number is a whole one";
    EXPECT_EQ(money::whole(eng::Json::object()), 0);
}

TEST(CashMoney, TheDailyBonusTiersOptionsCostsAndProgress) {
    using B = fw::DailyBonus;
    // Tiers keep one decimal, so 155 fen is 1.5元 and 5 fen is 0元. Options keep whole yuan, so 150
    // fen is 1元.
    expectAll({{30, "0.3元"}, {155, "1.5元"}, {2000, "20元"}, {5, "0元"}}, B::tierAmount, "tier");
    expectAll({{150, "1元"}, {500, "5元"}, {99, "0元"}}, B::optionAmount, "option");
    // From 100000 coins the cost is told in 万, cut to whole ones: 109999 reads 10万, while 99999 is
    // still written out.
    expectAll({{3000, "消耗3000红包币"},
               {99999, "消耗99999红包币"},
               {100000, "消耗10万红包币"},
               {109999, "消耗10万红包币"},
               {250000, "消耗25万红包币"}},
              B::tierCost, "cost");
    // Progress is capped at the cost: 9000 of 3000 reads 100.000％, not 300.
    EXPECT_EQ(B::progressText(B::progressOf(2999, 3000)), "99.966％");
    EXPECT_EQ(B::progressText(B::progressOf(3000, 3000)), "100.000％");
    EXPECT_EQ(B::progressText(B::progressOf(9000, 3000)), "100.000％");
    EXPECT_EQ(B::progressText(B::progressOf(0, 3000)), "0.000％");
    // Both ☀ marks are filled with the same amount, 3000 units as 0.3元. Without an amount the mark
    // becomes general words.
    EXPECT_EQ(B::helpText("满☀元可提现，☀元起", 3000), "满0.3元可提现，0.3元起");
    EXPECT_EQ(B::helpText("满☀元可提现", std::nullopt), "满一定金额可提现");
}

TEST(CashMoney, TheCashCoinOptionsTheUltimatePrizeAndTheRecords) {
    expectAll({{3000, "0.3元"}, {10000, "1元"}, {1999, "0.19元"}, {15000, "1.5元"}},
              fw::CashRedLayer::amountText, "cash-coin option");
    // The scale is 1000000 for a full prize. Progress is rounded, unlike money: 123456 is 12.3456
    // percent and reads 12.35%.
    expectAll({{500000, "当前进度:50.00%"},
               {1000000, "当前进度:100.00%"},
               {123456, "当前进度:12.35%"},
               {0, "当前进度:0.00%"}},
              fw::finalGoal::progressText, "ultimate progress");
    expectAll({{5, "+5"}, {-650, "-650"}, {0, "0"}}, fw::JBRecord::gainText, "crystal gain");
    // Second 0 reads 08:00, eight hours ahead of UTC, and no zone is set for this test.
    EXPECT_EQ(fw::WithdrawalActivityRecordLayer::timeText(0), "70/01/01   08:00:00");
    // The done count is capped at the need, so 9 of 5 reads 5/5.
    EXPECT_EQ(fw::fiveYuanWithdrawLayer::progressText(9, 5), "任务进度:5/5");
    EXPECT_EQ(fw::fiveYuanWithdrawLayer::progressText(1, 3), "任务进度:1/3");
}

TEST(CashMoney, CrystalRecordsUseTheDevicesOwnTime) {
    fwtest::TzScope zone("UTC");
    EXPECT_EQ(fw::JBRecord::localTime(0, "%Y-%m-%d %H:%M:%S"), "1970-01-01 00:00:00");
    // The second scope sits on top of the first and ends before it, since locals are destroyed in
    // reverse order. Tokyo is nine hours ahead of UTC, so second 0 becomes 09:00:00.
    fwtest::TzScope tokyo("Asia/Tokyo");
    EXPECT_EQ(fw::JBRecord::localTime(0, "%H:%M:%S"), "09:00:00");
}

}  // namespace
