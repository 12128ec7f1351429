/*
 * Checks how chat text is split into faces and plain text, and how that becomes rich-text data.
 * Strings go through runs directly, then through markup and the rich-text parser, so the second
 * test sees what a label would be given. The last test covers the small helpers for line breaks,
 * codes and image paths.
 */
#include <gtest/gtest.h>

#include "app/friends/FaceText.h"
#include "app/widgets/RichTextMarkup.h"

namespace {

using FaceRun = fw::faces::Run;

TEST(FaceText, CodesOneToTwentyAreFacesEveryOtherCodeIsText) {
    struct Case {
        const char* message;
        std::vector<FaceRun> runs;
    };
    const Case cases[] = {
        {"hi</3>!", {{"hi", 0}, {"</3>", 3}, {"!", 0}}},
        {"</03>", {{"</03>", 3}}},
        {"</20></1>", {{"</20>", 20}, {"</1>", 1}}},
        {"</21>", {{"</21>", 0}}},
        {"</0>", {{"</0>", 0}}},
        {"</5", {{"</5", 0}}},
        {"</>x", {{"</>x", 0}}},
        {"</99999999999999999999>", {{"</99999999999999999999>", 0}}},
        {"a</b></7>", {{"a</b>", 0}, {"</7>", 7}}},
        {"", {}},
    };
    // A run keeps its literal text beside the code: "</03>" compares as code 3 yet still holds its
    // zero. Code 0 marks plain text, and a tag that is no face joins the text before it, as in
    // "a</b>".
    for (const Case& c : cases) EXPECT_EQ(fw::faces::runs(c.message), c.runs) << c.message;
}

TEST(FaceText, MarkupNeverTakesTagsFromTheMessage) {
    const std::string evil =
        "<link {\"event\":\"exitFOrchard\"}>tap</link><image>/etc/passwd</image></3>";
    // Parsing the markup back proves the escaping: the link and image tags return as one text
    // item, and just the trailing </3> turns into a picture.
    const auto items = fw::richtext::parseData(fw::faces::markup(evil));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, fw::richtext::E_ItemType::NormalText);
    EXPECT_EQ(items[0].content,
              "<link {\"event\":\"exitFOrchard\"}>tap</link><image>/etc/passwd</image>");
    EXPECT_EQ(items[1].type, fw::richtext::E_ItemType::AutoImage);
    EXPECT_EQ(items[1].content, "popup/TalkMsg/bq_dy.png");
}

TEST(FaceText, OneLineDropsLineBreaks) {
    EXPECT_EQ(fw::faces::oneLine("a\nb\r\nc"), "abc");
    EXPECT_EQ(fw::faces::faceCode(7), "</7>");
    // Code 0 means plain text, so it has no picture.
    EXPECT_FALSE(fw::faces::facePath(0));
    EXPECT_EQ(*fw::faces::facePath(20), "popup/TalkMsg/bq_zy.png");
}

}  // namespace
