/*
 * Checks the text tables and the function that fills their placeholders. Texts are found by id,
 * hints by id and language column, and an unknown key gives an empty result. For a missing
 * interface text, getTextById also writes a log line and shows a toast, which two separate tests
 * cover because the toast needs a running frame.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "ToastProbe.h"
#include "app/language/HintWords.h"
#include "app/language/TextFill.h"
#include "app/language/UiText.h"
#include "engine/base/Log.h"
#include "support/TestEnv.h"

namespace {

using fw::fillPlaceholders;
using fw::TextValue;

TEST(UiText, EveryIdFrom200001To200075AndNothingElse) {
    // Walking the whole range finds a gap anywhere in the table and names the id.
    for (int id = fw::UiText::kFirstId; id <= fw::UiText::kLastId; ++id) {
        auto text = fw::UiText::find(id);
        ASSERT_TRUE(text) << id;
        EXPECT_FALSE(text->empty()) << id;
    }
    EXPECT_EQ(fw::UiText::find(200000), std::nullopt);
    EXPECT_EQ(fw::UiText::find(200076), std::nullopt);
    EXPECT_EQ(fw::tools::getTextById(200068), "网络状态异常，请重新登录");
    EXPECT_EQ(fw::tools::getTextById(200045), "暂未开放");
    EXPECT_EQ(fw::UiText::find(200060),
              "种植土地等级达到2级即可解锁，完成任务后可获得抽奖次数，每次最高获得<color "
              "255,0,0>10元</color>现金奖励，可直接提现。");
    // The capture must exist before the lookup, or the logged line would be missed.
    eng::logging::Capture log;
    EXPECT_EQ(fw::tools::getTextById(200000), std::nullopt);
    EXPECT_TRUE(log.contains("没有找到ID为 200000 的描述文件"));
}

TEST(HintWords, LanguageColumnsDefaultToChinese) {
    EXPECT_EQ(fw::HintWords::text(3), "您携带的金币不足");
    EXPECT_EQ(fw::HintWords::text(3, fw::HintWords::kEnglish), "You don't have enough gold coins");
    EXPECT_EQ(fw::HintWords::text(17), "您正在%s的游戏房间中,请进入该房间后再次退出");
    // 6 and 9 are gaps inside the numbering, while 0 and -5 lie below it.
    for (int missing : {0, 6, 9, -5}) EXPECT_EQ(fw::HintWords::text(missing), std::nullopt);
    EXPECT_EQ(fw::HintWords::text(1, 3), std::nullopt);
}

TEST(TextFill, PlaceholdersTakeValuesInOrderAndAreNeverFormats) {
    using V = std::vector<TextValue>;
    struct Case {
        const char* text;
        V values;
        const char* filled;
    };
    // A string given to %d is inserted as it is, but %g turns one that is no number into 0. %d
    // drops the fraction, so 12.7 gives 12. Exact halves round to the even digit: 12.25 becomes
    // 12.2 and 2.5 becomes 2. A lone percent sign at the end stays.
    const Case cases[] = {
        {"养分：%d/%d", V{3.0, 10.0}, "养分：3/10"},
        {"养分：%d/%d", V{std::string("7")}, "养分：7/"},  // a missing value is empty
        {"是否将%s蔬菜卖掉？", V{std::string("番茄")}, "是否将番茄蔬菜卖掉？"},
        {"%s", V{std::string("%s%d%n")}, "%s%d%n"},  // values are never read as formats
        {"%d", V{std::string("abc")}, "abc"},
        {"%d", V{12.7}, "12"},
        {"%02d:%2d|%-3d|", V{5.0, 7.0, 1.0}, "05: 7|1  |"},
        {"得分%g", V{std::string("12345")}, "得分12.34K"},
        {"得分%g", V{std::string("x")}, "得分0"},
        {"100%% 完成 50%", V{}, "100% 完成 50%"},
        {"%.2f元", V{1.0}, "1.00元"},
        {"加成<color 255,0,0>%.1f%%</color>", V{12.25}, "加成<color 255,0,0>12.2%</color>"},
        {"%f|%.f|%.0f", V{0.5, 2.5, std::string("x")}, "0.500000|2|x"},
        {"进度:%2d.%02d％", V{5.0, 3.0}, "进度: 5.03％"},
    };
    for (const auto& c : cases) EXPECT_EQ(fillPlaceholders(c.text, c.values), c.filled) << c.text;
}

}  // namespace

namespace {

TEST(UiText, AMissingIdShowsItsToast) {
    fwtest::TestEnv env;
    fw::G::resetProcessForTests();
    // Toasts need a started frame, so the process state is reset and brought up first.
    fw::G::startFrame();
    env.runFrames(1);
    EXPECT_EQ(fw::tools::getTextById(200000), std::nullopt);
    EXPECT_EQ(fwtest::toastTexts(), std::vector<std::string>{"没有找到ID为 200000 的描述文件"});
    EXPECT_TRUE(fw::tools::getTextById(200001));
    // Still one toast: the id that was found added none.
    EXPECT_EQ(fwtest::toastTexts().size(), 1u);
    // Resets again so that this test's frame and toast do not reach the tests after it.
    fw::G::resetProcessForTests();
}

}  // namespace
