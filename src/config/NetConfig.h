// The build configuration and the remote settings the start-up document sets. One record
// for the whole process: a restart of the game keeps what the start-up document set.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fw {

struct NetConfig {
    // ---- build switches
    int connetServer = 1;
    bool HideAds = false;
    bool AppStoreReview = false;
    int ChangeType = 1;
    int DevelopID = 1;

    // ---- remote settings (unset until the start-up document sets them)
    std::optional<bool> InternalVersion;
    std::optional<double> SplashTime;
};

}  // namespace fw
