// Which device the client runs on. The desktop build is the target 0 ("windows"); the
// phone targets can be set so that their branches run in tests.
#pragma once

#include <string>

namespace eng::platform {

enum Target : int { kWindows = 0, kAndroid = 3, kIPhone = 4, kIPad = 5 };

int target();
void setTarget(int target);
// "windows", "android" or "ios" (both Apple targets).
std::string name();
bool isPhone();

// Sets a target for the lifetime of the scope (tests).
class TargetScope {
  public:
    explicit TargetScope(int t) : previous_(target()) { setTarget(t); }
    ~TargetScope() { setTarget(previous_); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

  private:
    int previous_;
};

}  // namespace eng::platform
