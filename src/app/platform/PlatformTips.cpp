#include "app/platform/PlatformTips.h"

namespace fw::tools {

namespace {
bool armed = false;
}  // namespace

void startSplash() {
    if (!armed) {
        armed = true;
        return;
    }
}

}  // namespace fw::tools
