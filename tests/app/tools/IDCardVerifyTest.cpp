/*
 * Checks the validation of 18-character identity numbers and of Chinese names. makeNumber computes
 * a matching check character, so a case can be wrong in its region or date alone and the expected
 * code shows which rule refused it. Birth dates and ages are judged against the test clock, which
 * the fixture sets before each test and which must be moved before verify is called.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "TzScope.h"
#include "app/tools/IDCardVerify.h"
#include "support/TestEnv.h"

namespace {

namespace id = fw::tools::IDCardVerify;

// A made-up number with its check character computed: region, birth date, sequence.
std::string makeNumber(const std::string& region, const std::string& birth,
                       const std::string& seq = "123") {
    // The arguments must be 2, 8 and 3 digits long; with 0101 they make up the 17 digits the loop
    // reads.
    std::string body = region + "0101" + birth + seq;
    static const int w[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int s = 0;
    for (int i = 0; i < 17; ++i) s += w[i] * (body[static_cast<std::size_t>(i)] - '0');
    // For region 11, birth 19900101 and sequence 100 the weighted sum is 112. 112 % 11 = 2 and (12
    // - 2) % 11 = 10, which is written as X.
    int check = (12 - s % 11) % 11;
    return body + (check == 10 ? std::string("X") : std::to_string(check));
}

// Noon of a day in UTC.
double noon(int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    // timegm reads the fields as UTC, whatever the local zone; mktime would shift the time by the
    // zone.
    return static_cast<double>(timegm(&tm));
}

class IDCardVerifyTest : public ::testing::Test {
  protected:
    // Today is 15 June 2024 for the tests. The date cases below lie right on this day and the
    // next, so the zone is fixed as well.
    void SetUp() override { env.clock().setWall(noon(2024, 6, 15)); }
    fwtest::TzScope utc{"UTC"};
    fwtest::TestEnv env;
};

TEST_F(IDCardVerifyTest, FormRegionDateAndCheckCharacter) {
    std::string ok = makeNumber("11", "19900101");
    EXPECT_EQ(id::verify(ok), id::ErrSuccess);

    // A number whose check value is 10 needs the upper-case X.
    std::string withX;
    for (int seq = 100; withX.empty(); ++seq) {
        std::string n = makeNumber("11", "19900101", std::to_string(seq));
        if (n.back() == 'X') withX = n;
    }
    std::string lowerX = withX.substr(0, 17) + "x";
    EXPECT_EQ(id::verify(withX), id::ErrSuccess);
    // verify refuses the small x as a character, although checkSum accepts it as the value 10.
    EXPECT_EQ(id::verify(lowerX), id::ErrUnknowCharactor);
    EXPECT_EQ(id::checkSum(std::string_view(lowerX)), true);

    struct Case {
        std::string number;
        int code;
    };
    // Picks a digit that surely differs from the right one: 1 if the number ends in 0, otherwise
    // 0.
    std::string wrongCheck = ok.substr(0, 17) + (ok.back() == '0' ? "1" : "0");
    const Case cases[] = {
        {ok.substr(0, 17), id::ErrLength},
        {ok + "1", id::ErrLength},
        {ok.substr(0, 8) + "A" + ok.substr(9), id::ErrUnknowCharactor},
        {makeNumber("65", "19900101"), id::ErrSuccess},
        {makeNumber("10", "19900101"), id::ErrProvince},
        {makeNumber("66", "19900101"), id::ErrProvince},
        {makeNumber("11", "18991231"), id::ErrBirthDate},
        {makeNumber("11", "20010229"), id::ErrBirthDate},
        {makeNumber("11", "20001301"), id::ErrBirthDate},
        {makeNumber("11", "20000229"), id::ErrSuccess},
        {makeNumber("11", "20240616"), id::ErrBirthDate},  // a day in the future
        {makeNumber("11", "20240615"), id::ErrSuccess},    // born today
        {wrongCheck, id::ErrCodeSum},
    };
    for (const auto& c : cases) EXPECT_EQ(id::verify(c.number), c.code) << c.number;
    // checkSum has a third outcome besides true and false: empty when there is no text or its
    // length is wrong.
    EXPECT_EQ(id::checkSum(std::nullopt), std::nullopt);
    EXPECT_EQ(id::checkSum(std::string_view("123")), std::nullopt);
}

// The minimum age is reached on the birthday itself: born 15 June 2006 is 18 today, born a day
// later is not. Someone born on 29 February turns 18 on 1 March in 2022, a year without that day.
TEST_F(IDCardVerifyTest, MinimumAgeCountsBirthdays) {
    EXPECT_EQ(id::verify(makeNumber("11", "20060615"), 18), id::ErrSuccess);
    EXPECT_EQ(id::verify(makeNumber("11", "20060616"), 18), id::ErrTooYoung);
    EXPECT_EQ(id::verify(makeNumber("11", "20060616")), id::ErrSuccess);  // no minimum

    std::string leapling = makeNumber("11", "20040229");
    env.clock().setWall(noon(2022, 2, 28));
    EXPECT_EQ(id::verify(leapling, 18), id::ErrTooYoung);
    env.clock().setWall(noon(2022, 3, 1));
    EXPECT_EQ(id::verify(leapling, 18), id::ErrSuccess);
}

TEST(IDCardVerify, ChineseNameLength) {
    EXPECT_EQ(id::getChineseLength(std::string_view("张三")), 2u);
    EXPECT_EQ(id::getChineseLength(std::string_view("Tom")), std::nullopt);
    // One character that isn't Chinese, even a space, makes the whole result empty instead of
    // being skipped.
    EXPECT_EQ(id::getChineseLength(std::string_view("张 三")), std::nullopt);
    EXPECT_EQ(id::getChineseLength(std::string_view("张\xF0\xA0\x80\x80")), 2u);  // 4 bytes
    EXPECT_EQ(id::getChineseLength(std::string_view("")), std::nullopt);
    EXPECT_EQ(id::getChineseLength(std::nullopt), std::nullopt);
    EXPECT_TRUE(id::isBirthDate({2000, 2, 29}));
    EXPECT_FALSE(id::isBirthDate({1900, 2, 29}));
    EXPECT_TRUE(id::isAllNumberOrWithXInEnd("12X"));
    EXPECT_FALSE(id::isAllNumberOrWithXInEnd("X"));
    EXPECT_FALSE(id::isAllNumberOrWithXInEnd("1X2"));
}

}  // namespace
