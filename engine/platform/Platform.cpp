/*
 * Keeps one target code for the process, Windows at first; the other functions read it on each
 * call, so a change applies at once.
 */
#include "engine/platform/Platform.h"

namespace eng::platform {

namespace {
int current = kWindows;
}  // namespace

int target() {
    return current;
}
void setTarget(int t) {
    current = t;
}

std::string name() {
    switch (current) {
        case kAndroid:
            return "android";
        case kIPhone:
        case kIPad:
            return "ios";
        // Codes outside the enum count as windows too.
        default:
            return "windows";
    }
}

bool isPhone() {
    return current == kAndroid || current == kIPhone || current == kIPad;
}

}  // namespace eng::platform
