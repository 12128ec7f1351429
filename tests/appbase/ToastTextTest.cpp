#include <gtest/gtest.h>

#include "mvc/ToastText.h"

namespace {

using eng::Json;

const std::string k17 = "您正在%s的游戏房间中,请进入该房间后再次退出";

struct Case {
    Json arg;
    std::optional<std::string> shown;
};

TEST(ToastText, CodesAndTextsShowWhatTheyShould) {
    const Case cases[] = {
        {17, k17},
        {"17", k17},
        {"17:[x][y]",
         "您正在x的游戏房间中,请进入该房间后再次退出"},  // extra parameters are ignored
        {"17:[x] [y]", "17:[x] [y]"},                    // not exactly the groups
        {"17:[x]y", "17:[x]y"},
        {"17:[]", "您正在的游戏房间中,请进入该房间后再次退出"},            // an empty parameter
        {"17:[a[b]c]", "您正在a[b]c的游戏房间中,请进入该房间后再次退出"},  // groups may nest
        {"17:[x", "17:[x"},
        {"17:[<color 255,0,0>x</color>]",  // a filled value is never markup
         "您正在&#60;color 255,0,0&#62;x&#60;/color&#62;的游戏房间中,请进入该房间后再次退出"},
        {987654, "987654"},  // a code without a row shows its digits
        {"0", "0"},          // not a code above zero
        {"99999999999999999999", "99999999999999999999"},
        {"收获成功", "收获成功"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::toastText(c.arg), c.shown) << c.arg.dump();
    }
}

}  // namespace
