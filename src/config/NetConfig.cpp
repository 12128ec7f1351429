/*
 * Builds the record from a server choice, a platform version and NetSettings, and lets a settings
 * file change it afterwards. build is where addresses are derived from settings, so a changed host
 * takes effect by building anew. applySettingsFile works on copies and replaces the record at its
 * end, so a refused file changes nothing.
 */
#include "config/NetConfig.h"

#include "config/ConfigFields.h"
#include "engine/platform/Platform.h"

namespace fw {

namespace {

// Joins without adding a separator, so path must begin with a slash; no hosts give an empty list.
std::vector<std::string> withPath(const std::vector<std::string>& hosts, const std::string& path) {
    std::vector<std::string> out;
    for (const auto& h : hosts) out.push_back(h + path);
    return out;
}

constexpr const char* kPackagePath = "/download/package_folder/loadfirst.vell";

}  // namespace

NetConfig::NetConfig() : NetConfig(build(1, 1)) {}

NetConfig NetConfig::build(int serverChoice, int developId, const NetSettings& settings) {
    // Blank is needed here: the default constructor calls build and would recurse without end.
    NetConfig c{Blank{}};
    c.settings = settings;
    c.connetServer = serverChoice;
    c.DevelopID = developId;
    const NetSettings& s = c.settings;
    switch (serverChoice) {
        case 0:
            c.ServerAddr = {s.lanHost, 16000, {}};
            c.configVellUrl = {s.lanMirror + "/download/loadfirst.vell"};
            c.BaseWebUrl = s.webLan + kWebPath;
            c.LimitDayWatchVedioCount = std::numeric_limits<double>::infinity();
            break;
        case 2:
            c.ServerAddr = {s.gameHost, 8300, {}};
            c.configVellUrl = {s.testMirror + kPackagePath};
            c.BaseWebUrl = s.webProductionTest + kWebPath;
            break;
        case 3:
            c.ServerAddr = {s.gameHost, 8300, {}};
            c.configVellUrl = withPath(s.reviewMirrors, "/download/ios/loadfirst.vell");
            c.BaseWebUrl = s.webTest + kWebPath;
            break;
        case 4:
            c.ServerAddr = {s.gameHost, 8300, {}};
            c.configVellUrl = withPath(s.reviewMirrors, "/download/android/loadfirst.vell");
            c.BaseWebUrl = s.webTest + kWebPath;
            break;
        // Taken for choice 1 and for values outside 0 to 4.
        default:
            // Production: the mirrors of the platform version, or the second pair.
            c.ServerAddr = {s.gameHost, 12231, {}};
            c.configVellUrl =
                withPath(developId == 1 ? s.mirrorsDevelop1 : s.mirrorsOther, kPackagePath);
            c.BaseWebUrl = s.webProduction + kWebPath;
            break;
    }
    c.codeServer = {s.gameHost, 8001, {}};
    c.rechargeServer = {s.gameHost, 48096, {}};
    c.chatServer = {s.gameHost, 5555, {}};
    c.updateServerUrl = s.updateServerUrl;
    c.apkUrl = s.apkUrl;
    c.exeUrl = s.exeUrl;
    c.onlineServicesUrl = s.onlineServicesUrl;
    return c;
}

std::optional<std::string> NetConfig::applySettingsFile(const eng::Json& file) {
    // Settings first (they rebuild the record), then the record's own fields over it.
    NetConfig staged = *this;
    if (auto err = config::applyFields(file, {&config::settingsFields(), &config::addressFields()},
                                       staged)) {
        return err;
    }
    // build starts from the defaults, so the three switches below are carried over by hand, as a
    // new one would have to be. Remote settings set earlier go back to their defaults.
    NetConfig rebuilt = build(connetServer, DevelopID, staged.settings);
    rebuilt.HideAds = HideAds;
    rebuilt.AppStoreReview = AppStoreReview;
    rebuilt.ChangeType = ChangeType;
    // The result can be dropped, since the same values passed the check above. With gameHost and
    // ServerAddr in the file, the code, recharge and chat endpoints use the new host and
    // ServerAddr is taken as written.
    config::applyFields(file, {&config::addressFields()}, rebuilt);
    *this = std::move(rebuilt);
    return std::nullopt;
}

std::string NetConfig::splashPlacement() const {
    // An empty text still counts as set and is returned.
    if (VerdaneSplashPlacementID) return *VerdaneSplashPlacementID;
    return eng::platform::target() == eng::platform::kAndroid ? settings.splashPlacementAndroid
                                                              : settings.splashPlacementIos;
}

}  // namespace fw
