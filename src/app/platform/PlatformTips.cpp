/*
 * Counts splash adverts behind a first-call latch, and passes the native side a JSON layout for an
 * overlay notice. The latch and counter last for the whole process unless reset.
 */
#include "app/platform/PlatformTips.h"

#include "Log.h"
#include "engine/base/Json.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace fw::tools {

namespace {
bool armed = false;
int shown = 0;
}  // namespace

// Three calls in one run leave the count at 0, 1 and then 2.
void startSplash() {
    if (!armed) {
        armed = true;
        return;
    }
    ++shown;
    log("splash advert shown");
}

int splashShownCount() {
    return shown;
}

void resetSplashForTests() {
    armed = false;
    shown = 0;
}

}  // namespace fw::tools

namespace fw::PlatformTips {

void showPlatformTips0() {
    const eng::Json layout{
        {"base", {{"bg", "res/public/d1.png"}, {"offsetY", 5}}},
        {"title",
         {{"txt", "看完整视频即可领取奖励，辛苦你了"},
          {"color", {{"r", 255}, {"g", 255}, {"b", 255}, {"a", 255}}},
          {"fontSize", 30}}}};
    const std::string json = eng::json::dump(layout);
    const std::string platform = eng::platform::name();
    if (platform == "android") {
        // Android takes the layout as one positional string, iOS as a dictionary entry named json.
        eng::NativeBridge::get().callAndroid("showJavaTips", {json});
    } else if (platform == "ios") {
        eng::NativeBridge::get().callIos("PopPlatformTips", {{"json", json}});
    }
}

}  // namespace fw::PlatformTips
