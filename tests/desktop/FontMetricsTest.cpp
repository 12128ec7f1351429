// Labels measure their lines with the real fonts while a desktop host runs.
#include <gtest/gtest.h>

#include "DesktopSupport.h"
#include "engine/scene/FontMetrics.h"

namespace {

using namespace dtest;

TEST(TtfFontMetrics, MeasuresTheDefaultCjkFontWhileTheHostRuns) {
    eng::FontMetrics* fixed = &eng::FontMetrics::get();
    {
        Desk d;
        ASSERT_TRUE(d.host);
        eng::FontMetrics& m = eng::FontMetrics::get();
        ASSERT_NE(&m, fixed);
        // Chinese characters are one em wide; Latin ones narrower and of their own widths.
        EXPECT_NEAR(m.lineWidth("你好", "", 20), 40, 1.5);
        EXPECT_NEAR(m.lineWidth("你好", "", 40), 2 * m.lineWidth("你好", "", 20), 2);
        EXPECT_LT(m.lineWidth("iiii", "", 20), m.lineWidth("WWWW", "", 20));
        EXPECT_GT(m.lineWidth("abc", "", 20), 0);
        EXPECT_EQ(m.lineWidth("", "", 20), 0);
        EXPECT_EQ(m.lineWidth("abc", "", 0), 0);
        // A fractional size scales the nearest whole one.
        EXPECT_NEAR(m.lineWidth("农场", "", 20.4f), 40.8, 1.5);
        // A font that isn't there, or a system font's name, is the default font.
        EXPECT_EQ(m.lineWidth("金币123", "fonts/missing.ttf", 24), m.lineWidth("金币123", "", 24));
        EXPECT_EQ(m.lineWidth("金币123", "Arial", 24), m.lineWidth("金币123", "", 24));
        float h = m.lineHeight("", 20);
        EXPECT_GE(h, 20);
        EXPECT_LE(h, 30);
        // Text that isn't valid UTF-8 is measured, not refused.
        EXPECT_GT(m.lineWidth(std::string("ab\xff\xfe") + "cd", "", 20), 0);
    }
    EXPECT_EQ(&eng::FontMetrics::get(), fixed);
}

}  // namespace
