// The build configuration and the remote settings. One record for the whole process: the
// build switches and the address record of the server choice are set when it is made, the
// start-up document then changes addresses and sets the remote settings in place, and a
// restart of the game keeps what it set.
//
// Every host address, the public key the start-up document is checked with and the
// built-in splash placements are settings (NetSettings): built-in values that the client
// settings file given with `--config` may replace.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

struct Endpoint {
    std::string ip;
    int port = 0;
    std::vector<int> ports;

    bool operator==(const Endpoint&) const = default;
};

// `AppVersion`: the server's script-and-resource version and package version.
struct AppVersionData {
    double little_version = 0;
    double large_version = 0;
};

// The settings the address records are made from.
struct NetSettings {
    std::string lanHost = "192.168.10.20";
    std::string gameHost = "game.fernwhistle.example";
    // Mirrors of the start-up document (hosts; the paths are fixed per server choice).
    std::vector<std::string> mirrorsDevelop1 = {"https://cdn-a.fernwhistle.example",
                                                "https://cdn-b.fernwhistle.example"};
    std::vector<std::string> mirrorsOther = {"https://cdn-c.fernwhistle.example",
                                             "https://cdn-d.fernwhistle.example"};
    std::string testMirror = "https://cdn-test.fernwhistle.example";
    std::vector<std::string> reviewMirrors = {"https://cdn-a.fernwhistle.example",
                                              "https://cdn-b.fernwhistle.example"};
    std::string lanMirror = "http://192.168.10.20:8080";
    // Web services (hosts; "/Home/ProcessRequest?action=" is added).
    std::string webProduction = "https://web.fernwhistle.example";
    std::string webProductionTest = "https://web-test.fernwhistle.example";
    std::string webTest = "https://web-qa.fernwhistle.example";
    std::string webLan = "http://192.168.10.20:8081";
    std::string updateServerUrl = "http://update.fernwhistle.example:80/";
    std::string apkUrl = "https://www.fernwhistle.example/download/fernwhistle.apk";
    std::string exeUrl = "https://www.fernwhistle.example/download/fernwhistle.exe";
    std::string onlineServicesUrl = "https://help.fernwhistle.example/chat?account=10001";
    // The customer-service account number the contact page shows, and the chat page the
    // customer-service screen embeds (the outside service's account key is in its address).
    std::string customerServiceAccount = "800012345";
    std::string embeddedServicesUrl = "https://help.fernwhistle.example/chat/embed?account=10001";
    // The app's write-a-review page of the App Store.
    std::string appStoreReviewUrl = "https://apps.apple.com/app/id1000000000?action=write-review";
    // The share web service (hosts; the web path is added) of the production and the test
    // server, unless the start-up document sets ShareWebUrl.
    std::string shareWeb = "https://share.fernwhistle.example";
    std::string shareWebTest = "https://share-test.fernwhistle.example";
    // WeChat's OAuth web service (the sign-in's token and user-information calls) and the
    // avatar of the desktop test user.
    std::string wechatOauthBase = "https://oauth.fernwhistle.example";
    std::string desktopTestAvatar = "https://img.fernwhistle.example/avatar/tester.png";
    // The Ed25519 public key (base64 of the raw key, or PEM) of the start-up document and
    // the hot update. A release build carries the key of its own signer.
    std::string startupPublicKey = "jcYoRUr438o01R9oPp8O7Nr1kYjJHT8hoJO44cqnZ98=";
    std::string splashPlacementAndroid = "887000001";
    std::string splashPlacementIos = "887000002";
    // The largest update archive, as served and unpacked, where the signed version list
    // declares no smaller bound (the game's whole resources unpack to about 10 MiB); the
    // largest compression ratio of an entry it holds, and of the whole archive (an update
    // packs to about 1:1.1, its layouts alone to 1:5).
    double maxArchiveBytes = 64.0 * 1024 * 1024;
    double maxArchiveRatio = 100;
    double maxArchiveTotalRatio = 20;
    // The attribution relays of the three advertising networks (hosts;
    // "/Home/ProcessRequest?action=" is added). The statistics actions use the first.
    std::string relayPangle = "https://relay-a.fernwhistle.example";
    std::string relayKuaishou = "https://relay-b.fernwhistle.example";
    std::string relayGdt = "https://relay-c.fernwhistle.example";
    // What the desktop build sends for the device-risk session (five letters) and for the
    // user agent of the anti-abuse check (six letters).
    std::string desktopRiskSession = "DESKS";
    std::string desktopUserAgent = "DESKUA";
    // The advert placements of the mediation SDK: one set for Android, one for iOS and
    // every other platform. The minimum-size interstitial is the interstitial's.
    std::string adRewardAndroid = "b6128f4c0a9e3d";
    std::string adInterstitialAndroid = "b6128f4c0b1a27";
    std::string adFullScreenAndroid = "b6128f4c0c5e90";
    std::string adNativeAndroid = "b6128f4c0d33f1";
    std::string adBannerAndroid = "b6128f4c0e7b4c";
    std::string adMinInterstitialAndroid = "b6128f4c0b1a27";
    std::string adRewardIos = "b6128f4d1a9e3d";
    std::string adInterstitialIos = "b6128f4d1b1a27";
    std::string adFullScreenIos = "b6128f4d1c5e90";
    std::string adNativeIos = "b6128f4d1d33f1";
    std::string adBannerIos = "b6128f4d1e7b4c";
    std::string adMinInterstitialIos = "b6128f4d1b1a27";
    // Where the robot players' head images of the marquee are ("/images/<n>.png" follows).
    std::string robotImageUrl = "https://img.fernwhistle.example/robot";
};

struct NetConfig {
    static constexpr const char* kWebPath = "/Home/ProcessRequest?action=";

    // The record of server choice 1 with the built-in settings.
    NetConfig();
    // The record of a server choice and platform version with the given settings.
    static NetConfig build(int serverChoice, int developId, const NetSettings& settings = {});

    // Reads the client settings file: an object whose keys are NetSettings names (they
    // rebuild the record of this server choice) and address fields of the record (they then
    // replace the built ones). Says what is wrong, or nothing.
    std::optional<std::string> applySettingsFile(const eng::Json& file);

    NetSettings settings;

    // ---- build switches
    int connetServer = 1;
    bool HideAds = false;
    bool AppStoreReview = false;
    int ChangeType = 1;
    int DevelopID = 1;
    // Set (to infinity) with server choice 0 only.
    std::optional<double> LimitDayWatchVedioCount;

    // ---- the address record
    Endpoint ServerAddr;
    Endpoint codeServer;
    Endpoint rechargeServer;
    Endpoint chatServer;
    std::string updateServerUrl;
    std::string apkUrl;
    std::string exeUrl;
    // The start-up document's addresses, tried in turn (one address is a list of one).
    std::vector<std::string> configVellUrl;
    std::string onlineServicesUrl;
    std::string BaseWebUrl;
    // Set by the start-up document: the hot-update base.
    std::string downloadUrl;
    std::optional<std::string> guidUrl;
    std::optional<std::string> ShareWebUrl;
    std::optional<std::string> ipaUrl;

    // ---- remote settings, with their defaults while the start-up document leaves them
    std::optional<AppVersionData> AppVersion;
    // Sub-game resource versions (entries {name, version, files}); null while unset.
    eng::Json GameUpdateList;
    std::vector<std::string> webUrls;
    bool AndroidReview = false;
    std::optional<bool> InternalVersion;
    bool GAME_FOR_IOS_REVIEW = false;
    double DelayEnterTime = 2;
    // Unset: the built-in placement of the platform (splashPlacement()).
    std::optional<std::string> VerdaneSplashPlacementID;
    // Unset: 10 seconds.
    std::optional<double> SplashTime;
    double NotifyTime = 25;
    // The maintenance notice; empty for the standard one (the document's true).
    std::optional<std::string> IsCloseSever;
    bool notCheckRealName = false;
    int iosChannelID = 0;
    double offlineAwardTime = 300;
    double initGoldCoin = 1000;
    double MinTime = 8;
    double MaxTime = 12;
    double DelayRequstCsjGdt = 0.3;
    double DelayRequstOther = 0.5;
    double TestEcpmRmb = 100;
    bool HideFullScreenAds = false;
    double innerSpaceTime = 5;
    double FullAdsRatio = 2;
    double NativeAdsRatio = 5;
    double BannerAdsRatio = 2;
    std::optional<double> InnerAdsRatio;
    std::array<double, 2> ChangeGiftRandLimit = {5, 10};
    std::array<double, 2> NormalGiftRandLimit = {1, 3};
    bool UseManorScene = false;
    bool UseWxNativeShare = false;

    // The splash placement: the start-up document's, else the platform's built-in one.
    std::string splashPlacement() const;

  private:
    struct Blank {};
    explicit NetConfig(Blank) {}
};

}  // namespace fw
