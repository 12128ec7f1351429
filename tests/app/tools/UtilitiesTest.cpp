/*
 * Checks small helpers for numbers, colours, JSON and sorting, mostly by comparing direct calls
 * with fixed results. The file test alone needs a test environment, whose writable folder holds
 * the JSON it writes, damages and reads back.
 */
#include <gtest/gtest.h>

#include "app/tools/Utilities.h"
#include "engine/base/FileUtils.h"
#include "support/TestEnv.h"

namespace {

using namespace fw::tools;

TEST(Utilities, ValueHelpers) {
    EXPECT_EQ(splitScoreToStr(1234567), "1,234,567");
    EXPECT_EQ(splitScoreToStr(-1234), "-1,234");
    EXPECT_EQ(splitScoreToStr(999), "999");
    EXPECT_EQ(splitScoreToStr(1234.5), "1,235");
    EXPECT_EQ(splitScoreToStr(1000000, "."), "1.000.000");
    EXPECT_EQ(splitScoreToStr(std::string_view("many")), "0");

    EXPECT_EQ(ConvertDec2X(255, 16), "FF");
    EXPECT_EQ(ConvertDec2X(255, 16, false), "ff");
    EXPECT_EQ(ConvertDec2X(0.4, 2), "0");
    // A tie goes to the even neighbour here, whereas splitScoreToStr above takes 1234.5 up to
    // 1,235. Base 10 keeps its fraction, as the next line shows.
    EXPECT_EQ(ConvertDec2X(2.5, 2), "10");  // 2.5 rounds to 2
    EXPECT_EQ(ConvertDec2X(12.5, 10), "12.5");
    EXPECT_EQ(ConvertStr2Dec("ff", 16), 255);
    EXPECT_EQ(ConvertStr2Dec(" 101 ", 2), 5);
    EXPECT_EQ(ConvertStr2Dec("12", 2), std::nullopt);
    EXPECT_EQ(ConvertStr2Dec("", 10), std::nullopt);

    EXPECT_TRUE(isPureNumber("0123"));
    EXPECT_FALSE(isPureNumber("12a"));
    EXPECT_TRUE(isPureNumber(""));

    // The third argument sets the steps: 1/3 of 100 is 33.3, cut to 33, giving 0.33.
    EXPECT_DOUBLE_EQ(makeProgress(1, 3, 100), 0.33);
    EXPECT_EQ(makeProgress(0, 0), 0);
    EXPECT_DOUBLE_EQ(makeProgress(1, 4), 0.25);

    ColorF opaque{0, 100, 200, 255};
    ColorF plain{100, 200, 0, {}};
    ColorF mid = lerpColor(opaque, plain, 0.5);
    EXPECT_DOUBLE_EQ(mid.g, 150);
    // Alpha is optional, and the result has one only if both colours do.
    EXPECT_FALSE(mid.a);
    EXPECT_DOUBLE_EQ(*lerpColor(opaque, opaque, 0.5).a, 255);

    EXPECT_EQ(copyTab(nullptr), eng::Json::object());
    eng::Json record{{"a", {{"b", 1}}}};
    eng::Json copy = copyTab(&record);
    copy["a"]["b"] = 2;
    // The copy is deep: changing a nested value leaves the source at 1.
    EXPECT_EQ(record["a"]["b"], 1);
}

TEST(Utilities, StableSortAsksMoverFirst) {
    struct Rec {
        int n;
        char tag;
    };
    std::vector<Rec> list{{2, 'a'}, {1, 'b'}, {2, 'c'}};
    tableSort(list, [](const Rec& a, const Rec& b) { return a.n < b.n; });
    std::string order;
    for (const auto& r : list) order += r.tag;
    // The two records with n = 2 keep their order, a before c.
    EXPECT_EQ(order, "bac");

    // A comparator that always answers true still ends.
    std::vector<int> nums{3, 1, 2};
    // Such a comparator breaks the strict ordering std::sort requires, so tableSort must end by
    // its own means. The size is checked, not the order.
    tableSort(nums, [](int, int) { return true; });
    EXPECT_EQ(nums.size(), 3u);
}

TEST(Utilities, JsonFiles) {
    fwtest::TestEnv env;
    std::string path = env.writable() + "account.json";
    ASSERT_TRUE(write_file({{"uid", 7}}, path));
    EXPECT_EQ(read_file(path), (eng::Json{{"uid", 7}}));
    eng::FileUtils::getInstance().writeStringToFile("{broken", path);
    EXPECT_EQ(read_file(path), std::nullopt);
    EXPECT_EQ(read_file(env.writable() + "missing.json"), std::nullopt);
    // The missing folders are not created, so the write reports failure.
    EXPECT_FALSE(write_file({1}, env.writable() + "no/such/dir/x.json"));
}

}  // namespace
