/*
 * Maps JSON keys onto members of NetConfig through tables of Field entries, each pairing a type
 * check with a setter. The templates derive both halves from the member's C++ type, so a usual
 * table line needs just the key and a member pointer; two keys with looser forms have hand-written
 * entries. applyFields looks up the tables' keys in a document, collects the matches and runs the
 * setters once every check has passed. The setters read values without checking them again, so a
 * setter must run only after its own check accepted the same value.
 */
#include "config/ConfigFields.h"

#include <type_traits>

namespace fw::config {

namespace {

using eng::Json;

// Tells optional members apart and exposes the wrapped type, so that fitsType and read can work on
// the plain type underneath.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using type = T;
};

// Integers only: 8300 fits, while 8300.0 and "8300" do not; the ends 0 and 65535 are accepted. The
// comparison is made in 64 bits, so a number too big for int is refused before read narrows it.
bool isPort(const Json& v) {
    return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 65535;
}

// An empty list passes; an entry that needs at least one text adds that test itself, as
// configVellUrlField does.
bool isTextList(const Json& v) {
    if (!v.is_array()) return false;
    for (const auto& e : v) {
        if (!e.is_string()) return false;
    }
    return true;
}

bool isEndpoint(const Json& v) {
    // The order of the tests matters: operator[] on a const Json must not be given a missing key,
    // so contains comes before each access.
    if (!v.is_object() || !v.contains("ip") || !v["ip"].is_string() || !v.contains("port") ||
        !isPort(v["port"])) {
        return false;
    }
    // ports may be missing, and read then leaves the list empty; when it is there, one bad entry
    // refuses the whole endpoint.
    if (!v.contains("ports")) return true;
    if (!v["ports"].is_array()) return false;
    for (const auto& p : v["ports"]) {
        if (!isPort(p)) return false;
    }
    return true;
}

// The two numbers sit one level down, under data; the same pair at the top level does not fit.
// Further keys are ignored.
bool isAppVersion(const Json& v) {
    if (!v.is_object() || !v.contains("data") || !v["data"].is_object()) return false;
    const Json& d = v["data"];
    return d.contains("little_version") && d["little_version"].is_number() &&
           d.contains("large_version") && d["large_version"].is_number();
}

// Entries {name, version, files} in a list or under keys.
bool isPackageList(const Json& v) {
    if (!v.is_array() && !v.is_object()) return false;
    // Iterating an object visits its values, so both shapes share this loop. The files entry is
    // not looked at, and an empty list or object passes.
    for (const auto& e : v) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("version") || !e["version"].is_number()) {
            return false;
        }
    }
    return true;
}

// Exactly two numbers, as in [5, 10]. Their order is not compared, so [10, 5] fits as well.
bool isNumberPair(const Json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

// The branch is chosen at compile time from the member's type. A member of a new type stops at the
// static_assert until it gets a branch here and, where a plain get is not enough, one in read.
template <class T>
bool fitsType(const Json& v) {
    if constexpr (IsOptional<T>::value) {
        // Checking against the wrapped type means that a JSON null does not fit an optional
        // member: such an entry can set the member but not clear it.
        return fitsType<typename IsOptional<T>::type>(v);
    } else if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean();
    } else if constexpr (std::is_same_v<T, int>) {
        return v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               v.get<std::int64_t>() <= std::numeric_limits<int>::max();
    } else if constexpr (std::is_same_v<T, double>) {
        // Integers count too, so 300 and 0.3 both fit a double member.
        return v.is_number();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string();
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        return isTextList(v);
    } else if constexpr (std::is_same_v<T, Endpoint>) {
        return isEndpoint(v);
    } else if constexpr (std::is_same_v<T, AppVersionData>) {
        return isAppVersion(v);
    } else if constexpr (std::is_same_v<T, Json>) {
        // GameUpdateList is the one Json member in the tables, which is why this check can be so
        // specific; another Json member would be held to the same list shape.
        return isPackageList(v);
    } else {
        static_assert(std::is_same_v<T, std::array<double, 2>>);
        return isNumberPair(v);
    }
}

// Converts a value that fitsType has accepted for the same T. Nothing is checked here: without
// that step get could throw and the accesses by key could name a missing one.
template <class T>
T read(const Json& v) {
    if constexpr (std::is_same_v<T, Endpoint>) {
        Endpoint e{v["ip"].get<std::string>(), v["port"].get<int>(), {}};
        if (v.contains("ports")) e.ports = v["ports"].get<std::vector<int>>();
        return e;
    } else if constexpr (std::is_same_v<T, AppVersionData>) {
        // Filled by position, so the order must stay that of AppVersionData: little_version, then
        // large_version.
        return {v["data"]["little_version"].get<double>(),
                v["data"]["large_version"].get<double>()};
    } else if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (std::is_same_v<T, std::array<double, 2>>) {
        return {v[0].get<double>(), v[1].get<double>()};
    } else {
        return v.get<T>();
    }
}

// T is deduced from the member pointer and picks both the check and the conversion, so the two
// cannot disagree. For an optional member the wrapped type is read and the assignment fills the
// optional.
template <class T>
Field field(const char* name, T NetConfig::*member) {
    return {name, fitsType<T>, [member](NetConfig& cfg, const Json& v) {
                if constexpr (IsOptional<T>::value) {
                    cfg.*member = read<typename IsOptional<T>::type>(v);
                } else {
                    cfg.*member = read<T>(v);
                }
            }};
}

// Works as field does, but reaches into cfg.settings. NetSettings has no optional members, so
// there is no unwrapping step.
template <class T>
Field setting(const char* name, T NetSettings::*member) {
    return {name, fitsType<T>,
            [member](NetConfig& cfg, const Json& v) { cfg.settings.*member = read<T>(v); }};
}

// The start-up document's addresses: one text, or a list of them.
Field configVellUrlField() {
    // An empty list is refused, so the member keeps at least one entry; webUrls, by contrast, may
    // be set to an empty list.
    return {"configVellUrl",
            [](const Json& v) { return v.is_string() || (isTextList(v) && !v.empty()); },
            [](NetConfig& cfg, const Json& v) {
                cfg.configVellUrl = v.is_string() ? std::vector<std::string>{v.get<std::string>()}
                                                  : v.get<std::vector<std::string>>();
            }};
}

// The maintenance switch: its notice, or true for the standard one (false leaves it off).
Field maintenanceField() {
    return {"IsCloseSever", [](const Json& v) { return v.is_string() || v.is_boolean(); },
            [](NetConfig& cfg, const Json& v) {
                // Three states come out: a text is stored as it is, true stores an empty text, and
                // false clears the member, which also ends a notice set earlier. An empty text in
                // the document therefore counts the same as true.
                if (v.is_string()) {
                    cfg.IsCloseSever = v.get<std::string>();
                } else if (v.get<bool>()) {
                    cfg.IsCloseSever = std::string();
                } else {
                    cfg.IsCloseSever.reset();
                }
            }};
}

}  // namespace

// Built on the first call and kept until the program ends, so applyFields may hold pointers to the
// entries. The keys updateServerUrl, apkUrl, exeUrl and onlineServicesUrl are in settingsFields
// too; there they set the NetSettings member, here the record's own.
const std::vector<Field>& addressFields() {
    static const std::vector<Field> fields = {
        field("ServerAddr", &NetConfig::ServerAddr),
        field("codeServer", &NetConfig::codeServer),
        field("rechargeServer", &NetConfig::rechargeServer),
        field("chatServer", &NetConfig::chatServer),
        field("updateServerUrl", &NetConfig::updateServerUrl),
        field("apkUrl", &NetConfig::apkUrl),
        field("exeUrl", &NetConfig::exeUrl),
        configVellUrlField(),
        field("onlineServicesUrl", &NetConfig::onlineServicesUrl),
        field("BaseWebUrl", &NetConfig::BaseWebUrl),
        field("downloadUrl", &NetConfig::downloadUrl),
        field("guidUrl", &NetConfig::guidUrl),
        field("ShareWebUrl", &NetConfig::ShareWebUrl),
        field("ipaUrl", &NetConfig::ipaUrl),
    };
    return fields;
}

// No key here occurs in the other two tables, so passing this table along with them overrides no
// address. Build switches such as connetServer and HideAds are in no table and cannot be set this
// way.
const std::vector<Field>& remoteFields() {
    static const std::vector<Field> fields = {
        field("AppVersion", &NetConfig::AppVersion),
        field("GameUpdateList", &NetConfig::GameUpdateList),
        field("webUrls", &NetConfig::webUrls),
        field("AndroidReview", &NetConfig::AndroidReview),
        field("InternalVersion", &NetConfig::InternalVersion),
        field("GAME_FOR_IOS_REVIEW", &NetConfig::GAME_FOR_IOS_REVIEW),
        field("DelayEnterTime", &NetConfig::DelayEnterTime),
        field("VerdaneSplashPlacementID", &NetConfig::VerdaneSplashPlacementID),
        field("SplashTime", &NetConfig::SplashTime),
        field("NotifyTime", &NetConfig::NotifyTime),
        maintenanceField(),
        field("notCheckRealName", &NetConfig::notCheckRealName),
        field("iosChannelID", &NetConfig::iosChannelID),
        field("offlineAwardTime", &NetConfig::offlineAwardTime),
        field("initGoldCoin", &NetConfig::initGoldCoin),
        field("MinTime", &NetConfig::MinTime),
        field("MaxTime", &NetConfig::MaxTime),
        field("DelayRequstCsjGdt", &NetConfig::DelayRequstCsjGdt),
        field("DelayRequstOther", &NetConfig::DelayRequstOther),
        field("TestEcpmRmb", &NetConfig::TestEcpmRmb),
        field("HideFullScreenAds", &NetConfig::HideFullScreenAds),
        field("innerSpaceTime", &NetConfig::innerSpaceTime),
        field("FullAdsRatio", &NetConfig::FullAdsRatio),
        field("NativeAdsRatio", &NetConfig::NativeAdsRatio),
        field("BannerAdsRatio", &NetConfig::BannerAdsRatio),
        field("InnerAdsRatio", &NetConfig::InnerAdsRatio),
        field("ChangeGiftRandLimit", &NetConfig::ChangeGiftRandLimit),
        field("NormalGiftRandLimit", &NetConfig::NormalGiftRandLimit),
        field("UseManorScene", &NetConfig::UseManorScene),
        field("UseWxNativeShare", &NetConfig::UseWxNativeShare),
    };
    return fields;
}

// startupPublicKey is listed only here, so a call that passes just the other tables ignores that
// key.
const std::vector<Field>& settingsFields() {
    static const std::vector<Field> fields = {
        setting("lanHost", &NetSettings::lanHost),
        setting("gameHost", &NetSettings::gameHost),
        setting("mirrorsDevelop1", &NetSettings::mirrorsDevelop1),
        setting("mirrorsOther", &NetSettings::mirrorsOther),
        setting("testMirror", &NetSettings::testMirror),
        setting("reviewMirrors", &NetSettings::reviewMirrors),
        setting("lanMirror", &NetSettings::lanMirror),
        setting("webProduction", &NetSettings::webProduction),
        setting("webProductionTest", &NetSettings::webProductionTest),
        setting("webTest", &NetSettings::webTest),
        setting("webLan", &NetSettings::webLan),
        setting("updateServerUrl", &NetSettings::updateServerUrl),
        setting("apkUrl", &NetSettings::apkUrl),
        setting("exeUrl", &NetSettings::exeUrl),
        setting("onlineServicesUrl", &NetSettings::onlineServicesUrl),
        setting("customerServiceAccount", &NetSettings::customerServiceAccount),
        setting("embeddedServicesUrl", &NetSettings::embeddedServicesUrl),
        setting("appStoreReviewUrl", &NetSettings::appStoreReviewUrl),
        setting("shareWeb", &NetSettings::shareWeb),
        setting("shareWebTest", &NetSettings::shareWebTest),
        setting("wechatOauthBase", &NetSettings::wechatOauthBase),
        setting("desktopTestAvatar", &NetSettings::desktopTestAvatar),
        setting("startupPublicKey", &NetSettings::startupPublicKey),
        setting("splashPlacementAndroid", &NetSettings::splashPlacementAndroid),
        setting("splashPlacementIos", &NetSettings::splashPlacementIos),
        setting("maxArchiveBytes", &NetSettings::maxArchiveBytes),
        setting("maxArchiveRatio", &NetSettings::maxArchiveRatio),
        setting("maxArchiveTotalRatio", &NetSettings::maxArchiveTotalRatio),
        setting("relayPangle", &NetSettings::relayPangle),
        setting("relayKuaishou", &NetSettings::relayKuaishou),
        setting("relayGdt", &NetSettings::relayGdt),
        setting("desktopRiskSession", &NetSettings::desktopRiskSession),
        setting("desktopUserAgent", &NetSettings::desktopUserAgent),
        setting("adRewardAndroid", &NetSettings::adRewardAndroid),
        setting("adInterstitialAndroid", &NetSettings::adInterstitialAndroid),
        setting("adFullScreenAndroid", &NetSettings::adFullScreenAndroid),
        setting("adNativeAndroid", &NetSettings::adNativeAndroid),
        setting("adBannerAndroid", &NetSettings::adBannerAndroid),
        setting("adMinInterstitialAndroid", &NetSettings::adMinInterstitialAndroid),
        setting("adRewardIos", &NetSettings::adRewardIos),
        setting("adInterstitialIos", &NetSettings::adInterstitialIos),
        setting("adFullScreenIos", &NetSettings::adFullScreenIos),
        setting("adNativeIos", &NetSettings::adNativeIos),
        setting("adBannerIos", &NetSettings::adBannerIos),
        setting("adMinInterstitialIos", &NetSettings::adMinInterstitialIos),
        setting("robotImageUrl", &NetSettings::robotImageUrl),
    };
    return fields;
}

std::optional<std::string> applyFields(const Json& doc,
                                       const std::vector<const std::vector<Field>*>& tables,
                                       NetConfig& cfg) {
    if (!doc.is_object()) return std::string("not an object");
    // Holds pointers into the tables and the document, which stay unchanged during the call, so no
    // value is copied before all have been checked.
    std::vector<std::pair<const Field*, const Json*>> sets;
    for (const auto* table : tables) {
        for (const auto& f : *table) {
            auto it = doc.find(f.name);
            if (it == doc.end()) continue;
            // Leaving before the setters run keeps cfg untouched: with a good apkUrl and a
            // ServerAddr whose port is 70000, neither is set.
            if (!f.fits(*it)) return "wrong type for " + f.name;
            sets.emplace_back(&f, &*it);
        }
    }
    // Setters run in table order, not document order, and a key found in two of the passed tables
    // is applied once for each.
    for (auto [f, v] : sets) f->set(cfg, *v);
    return std::nullopt;
}

}  // namespace fw::config
