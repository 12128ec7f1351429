// The stand-in's head pictures: a square PNG of the size asked for, the same for the same
// name; a name that could reach outside the folder, or no name, gets none.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "standin/web/HeadImage.h"

namespace {

// The width and height a PNG's header gives.
std::pair<std::uint32_t, std::uint32_t> sizeOf(const std::string& png) {
    auto at = [&](std::size_t i) {
        return (std::uint32_t(std::uint8_t(png[i])) << 24) |
               (std::uint32_t(std::uint8_t(png[i + 1])) << 16) |
               (std::uint32_t(std::uint8_t(png[i + 2])) << 8) | std::uint8_t(png[i + 3]);
    };
    return {at(16), at(20)};
}

TEST(HeadImage, ANamedHeadIsASquarePngAndOtherNamesHaveNone) {
    const auto tester = standin::web::headPng("tester", 96);
    ASSERT_TRUE(tester);
    EXPECT_EQ(tester->substr(1, 3), "PNG");
    EXPECT_EQ(sizeOf(*tester), std::make_pair(96u, 96u));
    EXPECT_EQ(standin::web::headPng("tester", 96), tester);
    for (const char* bad : {"", "..", "../tester", "a/b", "%2e%2e", "tester.png",
                            "a-name-longer-than-thirty-two-chars"}) {
        EXPECT_FALSE(standin::web::headPng(bad)) << bad;
    }
}

}  // namespace
