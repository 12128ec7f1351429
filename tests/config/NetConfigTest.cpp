/*
 * Checks the layers that fill a NetConfig: build() picks a record by server choice and platform
 * version, applySettingsFile() overrides it from a settings object, and StartupDocument overrides
 * it from JSON. In StartupDocument, apply() takes parsed JSON, while accept() takes sealed text
 * and checks its signature, size and serial as well. These calls return an error, so a true result
 * means refusal and an empty one success. A refused input has to leave the config as it was, which
 * many of the tests confirm by reading a field afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "config/NetConfig.h"
#include "config/StartupDocument.h"
#include "engine/crypto/Signature.h"
#include "engine/platform/Platform.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::NetConfig;

// The length test comes first because the subtraction is unsigned and would wrap around for a
// string shorter than its tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(NetConfig, EachServerChoiceSelectsItsRecord) {
    struct Case {
        int choice;
        int developId;
        int port;
        std::size_t mirrors;
        std::string path;
        std::string web;
    };
    fw::NetSettings s;
    // Hosts and web addresses are read from s, so a changed default setting does not break the
    // table; ports, mirror counts and paths are fixed here.
    const Case cases[] = {
        {0, 1, 16000, 1, "/download/loadfirst.vell", s.webLan},
        {1, 1, 12231, 2, "/download/package_folder/loadfirst.vell", s.webProduction},
        {2, 1, 8300, 1, "/download/package_folder/loadfirst.vell", s.webProductionTest},
        {3, 1, 8300, 2, "/download/ios/loadfirst.vell", s.webTest},
        {4, 1, 8300, 2, "/download/android/loadfirst.vell", s.webTest},
    };
    for (const auto& c : cases) {
        NetConfig cfg = NetConfig::build(c.choice, c.developId, s);
        EXPECT_EQ(cfg.connetServer, c.choice);
        EXPECT_EQ(cfg.ServerAddr.ip, c.choice == 0 ? s.lanHost : s.gameHost);
        EXPECT_EQ(cfg.ServerAddr.port, c.port) << c.choice;
        ASSERT_EQ(cfg.configVellUrl.size(), c.mirrors) << c.choice;
        for (const auto& url : cfg.configVellUrl) EXPECT_TRUE(endsWith(url, c.path)) << url;
        EXPECT_EQ(cfg.BaseWebUrl, c.web + "/Home/ProcessRequest?action=");
        // Only choice 0 has a limit, and its value is infinity; the other records leave it unset.
        EXPECT_EQ(cfg.LimitDayWatchVedioCount.has_value(), c.choice == 0);
    }
    EXPECT_TRUE(std::isinf(*NetConfig::build(0, 1).LimitDayWatchVedioCount));
    // A platform version without its own row takes the second pair of mirrors.
    NetConfig other = NetConfig::build(1, 7, s);
    EXPECT_EQ(other.configVellUrl[0],
              s.mirrorsOther[0] + "/download/package_folder/loadfirst.vell");
    EXPECT_EQ(NetConfig().configVellUrl, NetConfig::build(1, 1).configVellUrl);
}

TEST(NetConfig, TheSplashPlacementFallsBackToThePlatformsOwn) {
    NetConfig cfg;
    {
        eng::platform::TargetScope android(eng::platform::kAndroid);
        EXPECT_EQ(cfg.splashPlacement(), cfg.settings.splashPlacementAndroid);
    }
    {
        eng::platform::TargetScope ipad(eng::platform::kIPad);
        EXPECT_EQ(cfg.splashPlacement(), cfg.settings.splashPlacementIos);
        cfg.VerdaneSplashPlacementID = "remote";
        EXPECT_EQ(cfg.splashPlacement(), "remote");
    }
}

TEST(NetConfig, TheSettingsFileReplacesHostsKeysAndAddresses) {
    NetConfig cfg = NetConfig::build(2, 1);
    // One gameHost replaces the host of both the game and the chat address while port 8300 from
    // record 2 stays. A single string for configVellUrl becomes a list of one, and the unknown key
    // is no error.
    auto err = cfg.applySettingsFile(Json{{"gameHost", "127.0.0.1"},
                                          {"configVellUrl", "http://127.0.0.1:9/doc"},
                                          {"startupPublicKey", "abc"},
                                          {"unknown", 1}});
    ASSERT_FALSE(err) << *err;
    EXPECT_EQ(cfg.connetServer, 2);
    EXPECT_EQ(cfg.ServerAddr, (fw::Endpoint{"127.0.0.1", 8300, {}}));
    EXPECT_EQ(cfg.chatServer.ip, "127.0.0.1");
    EXPECT_EQ(cfg.configVellUrl, std::vector<std::string>{"http://127.0.0.1:9/doc"});
    EXPECT_EQ(cfg.settings.startupPublicKey, "abc");

    NetConfig before = cfg;
    // The valid gameHost comes with a bad ServerAddr; the address staying the same shows that the
    // host was not applied on its own.
    EXPECT_TRUE(cfg.applySettingsFile(Json{{"gameHost", "x"}, {"ServerAddr", "not a record"}}));
    EXPECT_EQ(cfg.ServerAddr, before.ServerAddr);
    EXPECT_TRUE(cfg.applySettingsFile(Json::array()));
}

// ---- the start-up document

TEST(StartupDocument, SetsListedKeysAndIgnoresOthers) {
    NetConfig cfg;
    Json doc = Json::parse(R"({
        "ServerAddr": {"ip": "10.0.0.5", "port": 12231, "ports": [12231, 12232]},
        "downloadUrl": "https://u.example/download/",
        "configVellUrl": ["https://a.example/x", "https://b.example/x"],
        "AppVersion": {"data": {"little_version": 3, "large_version": 1}},
        "GameUpdateList": [{"name": "fish.json", "version": 2, "files": {}}],
        "AndroidReview": true,
        "DelayEnterTime": 0.5,
        "iosChannelID": 7,
        "IsCloseSever": "maintenance until noon",
        "ChangeGiftRandLimit": [6, 11],
        "connetServer": 0,
        "HideAds": true,
        "somethingNew": {"x": 1}
    })");
    ASSERT_FALSE(fw::StartupDocument::apply(doc, cfg));
    EXPECT_EQ(cfg.ServerAddr, (fw::Endpoint{"10.0.0.5", 12231, {12231, 12232}}));
    EXPECT_EQ(cfg.downloadUrl, "https://u.example/download/");
    EXPECT_EQ(cfg.configVellUrl.size(), 2u);
    ASSERT_TRUE(cfg.AppVersion);
    EXPECT_EQ(cfg.AppVersion->little_version, 3);
    EXPECT_EQ(cfg.GameUpdateList[0]["name"], "fish.json");
    EXPECT_TRUE(cfg.AndroidReview);
    EXPECT_EQ(cfg.DelayEnterTime, 0.5);
    EXPECT_EQ(cfg.iosChannelID, 7);
    EXPECT_EQ(cfg.IsCloseSever, "maintenance until noon");
    EXPECT_EQ(cfg.ChangeGiftRandLimit, (std::array<double, 2>{6, 11}));
    // Build switches are not the document's to change.
    EXPECT_EQ(cfg.connetServer, 1);
    EXPECT_FALSE(cfg.HideAds);

    // A later pass that leaves a value unset keeps what the first one set.
    ASSERT_FALSE(fw::StartupDocument::apply(Json{{"DelayEnterTime", 1}}, cfg));
    EXPECT_EQ(cfg.DelayEnterTime, 1);
    EXPECT_TRUE(cfg.AndroidReview);
    EXPECT_EQ(cfg.downloadUrl, "https://u.example/download/");
}

TEST(StartupDocument, AKnownKeyOfTheWrongTypeRefusesTheWholeDocument) {
    // Nearly every row starts with a good downloadUrl and then breaks one rule: a port above
    // 65535, a missing port, text where a number belongs, a fraction for an integer, an empty
    // mirror list, a pair with one number, an entry without a name or a null. If keys were set
    // while others were still being checked, that good address would be left behind.
    const char* bad[] = {
        R"({"downloadUrl": "https://ok/", "AndroidReview": "yes"})",
        R"({"downloadUrl": "https://ok/", "ServerAddr": {"ip": "h", "port": 70000}})",
        R"({"downloadUrl": "https://ok/", "ServerAddr": {"ip": "h"}})",
        R"({"downloadUrl": "https://ok/", "ServerAddr": {"ip": "h", "port": 1, "ports": ["1"]}})",
        R"({"downloadUrl": "https://ok/", "AppVersion": {"data": {"little_version": "3"}}})",
        R"({"downloadUrl": "https://ok/", "AppVersion": {"little_version": 3, "large_version": 1}})",
        R"({"downloadUrl": "https://ok/", "iosChannelID": 1.5})",
        R"({"downloadUrl": "https://ok/", "webUrls": ["a", 2]})",
        R"({"downloadUrl": "https://ok/", "configVellUrl": []})",
        R"({"downloadUrl": "https://ok/", "ChangeGiftRandLimit": [1]})",
        R"({"downloadUrl": "https://ok/", "GameUpdateList": [{"version": 1}]})",
        R"({"downloadUrl": "https://ok/", "SplashTime": null})",
        R"({"downloadUrl": 5})",
        R"(["downloadUrl"])",
    };
    for (const char* text : bad) {
        NetConfig cfg;
        EXPECT_TRUE(fw::StartupDocument::apply(Json::parse(text), cfg)) << text;
        EXPECT_EQ(cfg.downloadUrl, "") << text;
    }
}

TEST(StartupDocument, TheMaintenanceSwitchTakesItsNoticeOrTrue) {
    struct Case {
        const char* value;
        std::optional<std::string> notice;  // "" shows the standard notice
    } cases[] = {{R"("今晚维护")", "今晚维护"}, {"true", ""}, {"false", std::nullopt}};
    for (const auto& c : cases) {
        NetConfig cfg;
        // The earlier value shows that false clears the notice; from an unset field, a switch that
        // was ignored would pass as well.
        cfg.IsCloseSever = "before";
        // The value is spliced in as raw JSON, so the text row brings its own quotes while true
        // and false stay booleans.
        auto doc = Json::parse(std::string(R"({"IsCloseSever": )") + c.value + "}");
        ASSERT_FALSE(fw::StartupDocument::apply(doc, cfg)) << c.value;
        EXPECT_EQ(cfg.IsCloseSever, c.notice) << c.value;
    }
    NetConfig cfg;
    EXPECT_TRUE(fw::StartupDocument::apply(Json{{"IsCloseSever", 1}}, cfg));
}

TEST(StartupDocument, IsAcceptedOnlyWithAVerifyingSignature) {
    auto signer = eng::crypto::SigningKey::generate();
    NetConfig cfg;
    cfg.settings.startupPublicKey = signer.publicKey().toBase64();
    std::string doc = R"({"downloadUrl": "https://signed/"})";

    // Four refusals in turn: plain text without a seal, a seal by another key, a good seal over
    // text that is not JSON, and a good seal over a wrong type. The last two show that a signature
    // does not replace the content checks.
    EXPECT_TRUE(fw::StartupDocument::accept(doc, cfg));
    auto other = eng::crypto::SigningKey::generate();
    EXPECT_TRUE(fw::StartupDocument::accept(eng::crypto::sealText(doc, other), cfg));
    EXPECT_TRUE(fw::StartupDocument::accept(eng::crypto::sealText("{not json", signer), cfg));
    EXPECT_TRUE(
        fw::StartupDocument::accept(eng::crypto::sealText(R"({"downloadUrl": 1})", signer), cfg));
    EXPECT_EQ(cfg.downloadUrl, "");

    EXPECT_FALSE(fw::StartupDocument::accept(eng::crypto::sealText(doc, signer), cfg));
    EXPECT_EQ(cfg.downloadUrl, "https://signed/");

    // Without a usable key nothing is accepted.
    cfg.settings.startupPublicKey = "";
    // The same signed document was accepted above, so the empty key alone causes this refusal.
    EXPECT_TRUE(fw::StartupDocument::accept(eng::crypto::sealText(doc, signer), cfg));
}

TEST(StartupDocument, RefusesOversizedAmbiguousAndOlderDocuments) {
    auto signer = eng::crypto::SigningKey::generate();
    NetConfig cfg;
    cfg.settings.startupPublicKey = signer.publicKey().toBase64();
    auto seal = [&](const std::string& text) { return eng::crypto::sealText(text, signer); };
    // The padding alone is as long as the limit, so the text around it takes the document past it.
    std::string padding(fw::StartupDocument::kMaxBytes, ' ');
    // Every entry is sealed with the right key, so the refusals come from the size, a repeated key
    // at the top or nested, or the serial.
    const std::string refused[] = {
        seal(R"({"downloadUrl": "https://big/", "pad": ")" + padding + R"("})"),
        seal(R"({"downloadUrl": "https://a/", "downloadUrl": "https://b/"})"),
        seal(R"({"AppVersion": {"data": {"little_version": 1, "little_version": 9,
                                         "large_version": 1}}})"),
        seal(R"({"downloadUrl": "https://old/", "serial": 4})"),
        seal(R"({"downloadUrl": "https://bad/", "serial": -1})"),
        seal(R"({"downloadUrl": "https://bad/", "serial": "9"})"),
        seal(R"({"downloadUrl": "https://none/"})"),  // no serial counts as 0
    };
    for (const auto& text : refused) {
        // With 5 as the lowest serial allowed, 4 and a missing one are too old. The message is cut
        // to 80 characters because the first text is huge.
        EXPECT_TRUE(fw::StartupDocument::accept(text, cfg, 5)) << text.substr(0, 80);
        EXPECT_EQ(cfg.downloadUrl, "");
        EXPECT_FALSE(cfg.AppVersion);
    }
    std::int64_t serial = 0;
    // A serial equal to the minimum passes, so a document with the same serial can be taken again;
    // the accepted serial comes back through the pointer.
    EXPECT_FALSE(fw::StartupDocument::accept(
        seal(R"({"downloadUrl": "https://new/", "serial": 5})"), cfg, 5, &serial));
    EXPECT_EQ(serial, 5);
    EXPECT_EQ(cfg.downloadUrl, "https://new/");
}

TEST(StartupDocument, KeepsTheHighestSerialItAccepted) {
    fwtest::TestEnv env;
    EXPECT_EQ(fw::StartupDocument::keptSerial(), 0);
    EXPECT_TRUE(fw::StartupDocument::keepSerial(3));
    // A lower serial is no failure: the call returns true, but 3 stays and the kept value does not
    // go down.
    EXPECT_TRUE(fw::StartupDocument::keepSerial(2));
    EXPECT_EQ(fw::StartupDocument::keptSerial(), 3);
}

}  // namespace
