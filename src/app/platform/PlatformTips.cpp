#include "app/platform/PlatformTips.h"

#include "Log.h"

namespace fw::tools {

namespace {
bool armed = false;
int shown = 0;
}  // namespace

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
