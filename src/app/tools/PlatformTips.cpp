/*
 * Turns amounts and counts into a JSON overlay layout or an HTML notice and hands it to the native
 * bridge in the form each platform takes; off Android and iOS nothing is sent. The overlay
 * functions all end in drawOverlay, and both notifications take their delay from notifyDelay. The
 * splash advert depends on one process-wide flag that the first call sets.
 */
#include "app/tools/PlatformTips.h"

#include <cmath>
#include <cstdio>

#include "G.h"
#include "Log.h"
#include "app/tools/Formatting.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace fw {

namespace {

using eng::Json;
using eng::NativeBridge;

constexpr const char* kTitle = "看完整视频即可领取奖励，辛苦你了";
constexpr const char* kCropsRipe = "作物成熟了，快去收获吧";
constexpr int kFontSize = 30;

bool onAndroid() {
    return eng::platform::target() == eng::platform::kAndroid;
}

bool onIos() {
    const int t = eng::platform::target();
    return t == eng::platform::kIPhone || t == eng::platform::kIPad;
}

// One piece of text in a layout line. The "specialText" key is present only on marked pieces,
// never sent as false.
Json run(const std::string& text, std::uint32_t color, bool special = false) {
    Json r{{"txt", text}, {"color", color}, {"fontSize", kFontSize}};
    if (special) r["specialText"] = true;
    return r;
}

std::string numberText(double n) {
    return tools::plainNumber(n);
}

// Android takes the dumped layout as its sole argument, iOS under the key "json".
void drawOverlay(const Json& layout) {
    const std::string text = eng::json::dump(layout);
    if (onAndroid()) {
        NativeBridge::get().callAndroid("showJavaTips", {text});
    } else if (onIos()) {
        NativeBridge::get().callIos("PopPlatformTips", {{"json", text}});
    }
}

// A configured delay of zero or less gives way to the default.
double notifyDelay() {
    const double delay = G::NetConfig().NotifyTime;
    return delay > 0 ? delay : PlatformTips::kDefaultNotifyDelay;
}

bool normalForeground_ = false;

}  // namespace

namespace PlatformTips {

std::string moneyText(double units) {
    // Rounding first removes fractions left by floating-point arithmetic; the floor then drops an
    // incomplete hundred. So 12399 units become 123 and print as "1.23", while 99 units print as
    // "0.00".
    const double fen = std::floor(std::round(units) / 100);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", fen / 100);
    return text;
}

Json titleLayout() {
    return {{"base", {{"bg", "res/public/d1.png"}, {"offsetY", 5}}},
            {"title", {{"txt", kTitle}, {"color", kWhite}, {"fontSize", kFontSize}}}};
}

Json taskLayout(double money, double taskNum) {
    Json layout = titleLayout();
    // The content is an array of lines, each an array of pieces drawn with their own colour. For
    // 5000 units the first line reads 距离0.50元提现, with the amount in yellow.
    layout["content"] = Json::array(
        {Json::array({run("距离", kWhite), run(moneyText(money) + "元", kYellow, true),
                      run("提现", kWhite)}),
         Json::array({run("仅剩", kWhite), run(numberText(taskNum) + "题", kYellow, true)})});
    return layout;
}

void showPlatformTips0(double /*money*/) {
    drawOverlay(titleLayout());
}

void showPlatformTips1(double money, double taskNum) {
    drawOverlay(taskLayout(money, taskNum));
}

// Takes the same arguments as showPlatformTips1 but ignores them and draws the title alone.
void showPlatformTips2(double, double) {
    drawOverlay(titleLayout());
}

void showPlatformTips3(const std::string&) {
    drawOverlay(titleLayout());
}

void showPlatformTips4() {
    drawOverlay(titleLayout());
}

// One paragraph in which the labels are black and the two values orange; the break falls before
// the last label.
std::string notifyHtml(double money, double taskNum) {
    const auto span = [](const char* color, const std::string& text) {
        return std::string("<span style=\"color:") + color + "\">" + text + "</span>";
    };
    return "<p>" + span("#000000", "余额：") + span("#FF9900", moneyText(money) + "元") +
           span("#000000", "，再答") + span("#FF9900", numberText(taskNum)) +
           span("#000000", "道 ") + "<br/>" + span("#000000", "题可抽奖") + "</p>";
}

void popNotify(double money, double taskNum) {
    if (!onAndroid()) return;
    NativeBridge::get().callAndroid("PopNotify", {notifyHtml(money, taskNum), notifyDelay()});
}

void popIosNotify() {
    if (!onIos()) return;
    NativeBridge::get().callIos(
        "AddLocalNotification",
        {{"title", kCropsRipe}, {"sbutitle", ""}, {"content", ""}, {"delay", notifyDelay()}});
}

}  // namespace PlatformTips

namespace tools {

void startSplash() {
    // The first call only records that it happened; adverts start with the second.
    if (!normalForeground_) {
        normalForeground_ = true;
        return;
    }
    const std::string placement = G::NetConfig().splashPlacement();
    if (onAndroid()) {
        NativeBridge::get().callAndroid("startSplash", {placement}, [](const std::string& what) {
            log("splash advert", what);
        });
    } else if (onIos()) {
        const Json args{{"placementID", placement}};
        // The listener goes in before the play request so that its answer isn't missed. When
        // called, it asks for an advert to be loaded for the same placement, from its own copy of
        // the arguments.
        NativeBridge::get().callIos("registerScriptHandler", Json::object(), [args](const Json&) {
            NativeBridge::get().callIos("LoadVerdaneSplashAd", args);
        });
        NativeBridge::get().callIos("playVerdaneSplashAd", args);
    }
}

bool normalForeground() {
    return normalForeground_;
}

// Makes the next startSplash count as the first again.
void resetSplashForTests() {
    normalForeground_ = false;
}

}  // namespace tools

}  // namespace fw
