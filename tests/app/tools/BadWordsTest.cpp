/*
 * Checks how a word list file is read and how its words are masked with three stars. The lexicon
 * and the search paths are shared by the whole process, so each test loads its own list and
 * TearDown sets the paths again and reloads.
 */
#include <gtest/gtest.h>

#include "app/tools/BadWords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "support/TestEnv.h"

namespace {

using namespace fw::tools;

// Writes a word list into the writable directory, which the search list reads first.
class BadWordsTest : public ::testing::Test {
  protected:
    void useList(const std::string& content) {
        auto& files = eng::FileUtils::getInstance();
        // The order matters: the folder must exist for the write, and the file and its search path
        // must be there before loadLexicon looks for it.
        files.createDirectory(env.writable() + "common");
        files.writeStringToFile(content, env.writable() + "common/badwords.txt");
        files.addSearchPath(env.writable(), true);
        loadLexicon();
    }
    void TearDown() override {
        eng::FileUtils::getInstance().setSearchPaths({""});
        loadLexicon();
    }
    fwtest::TestEnv env;
};

// Each word is replaced throughout before the next is looked for. With "ab" first, xabcx becomes
// x***cx and "abc" finds nothing. With "ab" then "**", ab becomes ***, whose first two stars are
// replaced by three, giving ****.
TEST_F(BadWordsTest, WordsWorkInListOrderOnWhatEarlierWordsLeft) {
    struct Case {
        const char* list;
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {R"({"ab","abc"})", "xabcx", "x***cx"},
        {R"({"abc","ab"})", "xabcx", "x***x"},
        {R"({"aa"})", "aaaa", "******"},       // two matches, no overlap
        {R"({"a.b"})", "axb a.b", "axb ***"},  // no pattern characters
        {R"({"100%"})", "100% 1000", "*** 1000"},
        {R"({"ab", "**"})", "ab", "****"},  // a later word may match a mask
        {R"({"坏话"})", "说坏话了", "说***了"},
    };
    for (const auto& c : cases) {
        useList(c.list);
        EXPECT_EQ(changeContainBadWords(c.text), c.masked) << c.list;
    }
    EXPECT_EQ(changeContainBadWords(""), "");
}

TEST_F(BadWordsTest, ListFileForms) {
    // Either quote sign, comma or semicolon, and a trailing separator are accepted. \065 is a
    // decimal code, 65 for A, and the empty entry is dropped.
    useList("{\n  'a\\tb' ; \"c\\\\d\",\"\\065\\066\",\"\", 'e\\'f',\n}");
    EXPECT_EQ(lexicon(), (std::vector<std::string>{"a\tb", "c\\d", "AB", "e'f"}));

    eng::logging::Capture log;
    useList("{\"ab\"}\n");  // a line break after the brace
    // A failed load leaves the lexicon empty instead of keeping the previous list, and text then
    // passes unmasked.
    EXPECT_TRUE(lexicon().empty());
    EXPECT_TRUE(log.contains("[WARN] load lexicon error!!!"));
    EXPECT_EQ(changeContainBadWords("ab"), "ab");

    useList("{}");
    EXPECT_TRUE(lexicon().empty());
    for (const char* bad : {"{\"a\" \"b\"}", "{,}", "{\"a\",,}", "{a}", "{\"a}", "{\"a\nb\"}",
                            "{x = \"a\"}", "{\"\\999\"}"}) {
        EXPECT_EQ(parseLexicon(bad), std::nullopt) << bad;
    }
}

TEST_F(BadWordsTest, ShippedListLoads) {
    eng::FileUtils::getInstance().setSearchPaths({"res/"});
    loadLexicon();
    ASSERT_FALSE(lexicon().empty());
    EXPECT_EQ(changeContainBadWords("你这个" + lexicon().front()), "你这个***");
}

}  // namespace
