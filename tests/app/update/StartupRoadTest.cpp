#include <set>

#include "RoadFixture.h"
#include "app/language/HintWords.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/popui/popPrivacyLayer.h"
#include "app/manager/LocalSettings.h"
#include "app/models/MainGame.h"
#include "app/platform/ThirdPlatform.h"
#include "config/StartupDocument.h"
#include "mvc/AppBase.h"

namespace {

// An event of this test only.
const fw::Event<> kMarker{"test.startup.marker"};

using roadtest::FakeHttp;
using roadtest::kDocA;
using roadtest::kDocB;

class StartupRoad : public roadtest::Road {
  protected:
    StartupRoad() : Road(eng::platform::kAndroid, 1) {
        // The road's own steps: no hot update needed.
        site.setDocument(document(0));
    }
};

TEST_F(StartupRoad, TheLanChoiceOpensTheLoginSceneAtOnce) {
    fw::G::NetConfig() = fw::NetConfig::build(0, 1);
    eng::logging::Capture log;
    fw::LaunchUpdater::run();
    EXPECT_TRUE(launched());
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_EQ(updater().screens().startImage(), nullptr);
    EXPECT_FALSE(fw::G::NetConfig().AppVersion);
    env.runFrames(2);
    EXPECT_TRUE(log.contains("login scene opened"));
}

TEST_F(StartupRoad, TheSignedDocumentLeadsToTheLoginScene) {
    serveDocument();
    eng::logging::Capture log;
    fw::LaunchUpdater::run();
    EXPECT_NE(updater().screens().startImage(), nullptr);
    env.runFor(1);
    EXPECT_TRUE(launched());
    EXPECT_EQ(fake.urls().front(), kDocA);
    EXPECT_EQ(fw::G::NetConfig().downloadUrl, roadtest::kDownloadUrl);
    EXPECT_TRUE(log.contains("ChannelApply: conversion report\t1"));
    EXPECT_TRUE(exists(up() + "userPrivacy.json"));
    EXPECT_TRUE(exists(up() + "channelPackage.json"));
    // The first start of an install shows no splash advert.
    EXPECT_FALSE(bridge.called("startSplash"));
}

TEST_F(StartupRoad, TheConsentGateWaitsForAgreement) {
    fw::G::NetConfig() = fw::NetConfig::build(4, 1, fw::G::NetConfig().settings);
    fw::G::NetConfig().configVellUrl = {kDocA, kDocB};
    serveDocument();
    fw::LaunchUpdater::run();
    env.runFor(10);
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_FALSE(exists(up() + "userPrivacy.json"));
    auto& scene = *env.director().getRunningScene();
    fw::popPrivacyLayer* popup = nullptr;
    for (const auto& c : scene.getChildren()) {
        if (auto* p = dynamic_cast<fw::popPrivacyLayer*>(c.get())) popup = p;
    }
    ASSERT_NE(popup, nullptr);
    popup->onAgree();
    env.runFor(1);
    EXPECT_TRUE(launched());
    EXPECT_TRUE(exists(up() + "userPrivacy.json"));

    // With the marker present the next pass asks nothing.
    fw::LaunchUpdater::run();
    for (const auto& c : env.director().getRunningScene()->getChildren()) {
        EXPECT_EQ(dynamic_cast<fw::popPrivacyLayer*>(c.get()), nullptr);
    }
    env.runFor(3);
    EXPECT_TRUE(launched());
}

TEST_F(StartupRoad, ClosingTheConsentPopupGoesNoFurther) {
    fw::G::NetConfig().connetServer = 4;
    fw::LaunchUpdater::run();
    for (const auto& c : env.director().getRunningScene()->getChildren()) {
        if (auto* p = dynamic_cast<fw::popPrivacyLayer*>(c.get())) {
            p->onClose();
            break;
        }
    }
    env.runFor(10);
    EXPECT_TRUE(fake.requests().empty());
    EXPECT_FALSE(launched());
}

TEST_F(StartupRoad, AFailedAddressHandsOverToTheNextOne) {
    fake.route(kDocA, FakeHttp::Reply{404});
    fake.route(kDocB, FakeHttp::Reply{404});
    fw::LaunchUpdater::run();
    env.runFor(1);
    // One attempt: the first address, then the second at once.
    EXPECT_EQ(fake.urls(), (std::vector<std::string>{kDocA, kDocB}));
    serveDocument();
    env.runFor(6);
    // The next attempt starts at the second address.
    ASSERT_EQ(fake.urls().size(), 3u);
    EXPECT_EQ(fake.urls()[2], kDocB);
    EXPECT_TRUE(launched());
}

TEST_F(StartupRoad, ThreeFailedAttemptsEndInOneBoxAndLateAnswersAreIgnored) {
    int calls = 0;
    fake.route(kDocA, [&](const eng::http::Request&) {
        // The first answer is good but arrives long after the box.
        if (++calls == 1) return FakeHttp::Reply{200, signedDocument(site.document()), "", 30};
        return FakeHttp::Reply{404};
    });
    fake.route(kDocB, FakeHttp::Reply{404});
    eng::logging::Capture log;
    fw::LaunchUpdater::run();
    // Attempts at the start and at the watchdog's firings, 5 to 6 seconds apart.
    env.runFor(4.5f);
    EXPECT_EQ(updater().attempts(), 1);
    env.runFor(5);
    EXPECT_EQ(updater().attempts(), 2);
    env.runFor(5);
    EXPECT_EQ(updater().attempts(), 3);
    EXPECT_EQ(updater().screens().boxCount(), 0u);
    env.runFor(2);
    // Exactly three attempts went out; the fourth showed the box instead.
    EXPECT_EQ(fake.countOf(kDocA), 3u);
    ASSERT_EQ(updater().screens().boxCount(), 1u);
    EXPECT_EQ(updater().screens().boxText(*updater().screens().lastBox()),
              fw::Updater::kNetworkTip);
    env.runFor(20);
    EXPECT_EQ(updater().screens().boxCount(), 1u);
    EXPECT_FALSE(log.contains("ChannelApply"));
    EXPECT_FALSE(launched());
    EXPECT_EQ(fake.countOf(kDocA), 3u);

    updater().screens().pressOk(*updater().screens().lastBox());
    EXPECT_TRUE(host.isQuitting());
}

TEST_F(StartupRoad, AWronglySignedDocumentIsRefusedAndTheNextAttemptFollows) {
    auto stranger = eng::crypto::SigningKey::generate();
    int calls = 0;
    fake.route(kDocA, [&](const eng::http::Request&) {
        std::string doc = site.document().dump();
        return FakeHttp::Reply{200, ++calls == 1 ? eng::crypto::sealText(doc, stranger)
                                                 : eng::crypto::sealText(doc, site.key())};
    });
    fw::LaunchUpdater::run();
    env.runFor(1);
    EXPECT_EQ(updater().attempts(), 2);
    EXPECT_TRUE(launched());
}

TEST_F(StartupRoad, AnOlderValidlySignedDocumentCannotRollTheSettingsBack) {
    eng::Json newer = site.document();
    newer["serial"] = 7;
    newer["DelayEnterTime"] = 3;
    eng::Json older = site.document();
    older["serial"] = 6;
    older["DelayEnterTime"] = 9;
    serveDocument();
    // A start of the road served `doc`, run for `seconds`.
    auto start = [&](const eng::Json& doc, float seconds) {
        site.setDocument(doc);
        fw::G::dropFrame();
        fw::LaunchUpdater::run();
        env.runFor(seconds);
    };
    start(newer, 1);
    ASSERT_TRUE(launched());
    EXPECT_EQ(fw::StartupDocument::keptSerial(), 7);

    // The next start is served the document before it: every attempt refuses it.
    start(older, 20);
    EXPECT_FALSE(launched());
    EXPECT_EQ(updater().screens().boxCount(), 1u);
    EXPECT_EQ(fw::G::NetConfig().DelayEnterTime, 3);
    EXPECT_EQ(fw::StartupDocument::keptSerial(), 7);

    // The same serial again is no rollback (the splash advert holds it 3 s).
    start(newer, 5);
    EXPECT_TRUE(launched());
}

TEST_F(StartupRoad, UnsignedOrMistypedDocumentsCountAsFailedAttempts) {
    eng::Json mistyped = site.document();
    mistyped["DelayEnterTime"] = "soon";
    fake.route(kDocA, FakeHttp::Reply{200, site.document().dump()});
    fake.route(kDocB, FakeHttp::Reply{200, signedDocument(mistyped)});
    fw::LaunchUpdater::run();
    env.runFor(20);
    EXPECT_EQ(updater().screens().boxCount(), 1u);
    EXPECT_FALSE(launched());
    EXPECT_EQ(fw::G::NetConfig().DelayEnterTime, 2);
}

TEST_F(StartupRoad, ANetworkThatStaysDownOffersARetry) {
    setNetwork(false);
    serveDocument();
    fw::LaunchUpdater::run();
    EXPECT_EQ(bridge.count("checkNetworkConnected"), 1u);
    env.runFor(3.1f);
    EXPECT_EQ(bridge.count("checkNetworkConnected"), 2u);
    ASSERT_EQ(updater().screens().boxCount(), 1u);
    EXPECT_TRUE(fake.requests().empty());
    setNetwork(true);
    updater().screens().pressOk(*updater().screens().lastBox());
    env.runFor(1);
    EXPECT_TRUE(launched());
    EXPECT_FALSE(host.isQuitting());
}

TEST_F(StartupRoad, SplashAdvertsFollowTheMarkerAndTheReviewSwitch) {
    serveDocument();
    writeFile(up() + "channelPackage.json", R"({"isFirst":"false"})");
    fw::LaunchUpdater::run();
    env.runFor(1);
    // The advert was asked for; the update screen follows after DelayEnterTime.
    EXPECT_EQ(bridge.count("startSplash"), 1u);
    EXPECT_EQ(bridge.calls().back().args[0], fw::G::NetConfig().settings.splashPlacementAndroid);
    EXPECT_FALSE(launched());
    env.runFor(1.1f);
    EXPECT_TRUE(launched());

    // The Android review switch of the document skips the advert.
    eng::Json review = site.document();
    review["AndroidReview"] = true;
    site.setDocument(review);
    fw::LaunchUpdater::run();
    env.runFor(1);
    EXPECT_EQ(bridge.count("startSplash"), 1u);
    EXPECT_TRUE(launched());
}

TEST_F(StartupRoad, ARestartRunsTheWholeRoadAgain) {
    serveDocument();
    eng::logging::Capture log;
    fw::LaunchUpdater::run();
    env.runFor(1);
    ASSERT_TRUE(launched());
    std::size_t before = documentRequests();
    fw::G::dropFrame();
    fw::LaunchUpdater::run();
    env.runFor(3);
    EXPECT_TRUE(launched());
    EXPECT_EQ(documentRequests(), before + 1);
    std::size_t reports = std::count_if(log.lines().begin(), log.lines().end(), [](const auto& l) {
        return l.find("ChannelApply") != std::string::npos;
    });
    EXPECT_EQ(reports, 2u);
    // The marker of the first pass makes the second show the advert.
    EXPECT_EQ(bridge.count("startSplash"), 1u);
}

TEST_F(StartupRoad, IosAsksThroughTheRootViewController) {
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    serveDocument();
    writeFile(up() + "channelPackage.json", R"({"isFirst":"false"})");
    fw::LaunchUpdater::run();
    env.runFor(3);
    EXPECT_TRUE(launched());
    EXPECT_TRUE(bridge.called("regCheckNetWorkScriptHandler"));
    EXPECT_TRUE(bridge.called("registerNewScriptHandler"));
    EXPECT_TRUE(bridge.called("registerScriptHandler"));
    ASSERT_TRUE(bridge.called("openSplash"));
    for (const auto& c : bridge.calls()) {
        if (c.method == "openSplash") {
            EXPECT_EQ(c.args["placementID"], fw::G::NetConfig().settings.splashPlacementIos);
        }
    }
}

}  // namespace

namespace {

class LaunchGame : public roadtest::Road {
  protected:
    LaunchGame() : Road(eng::platform::kWindows, 1) {}
};

TEST_F(LaunchGame, RebuildsTheFrameAndKeepsTheProcess) {
    eng::Json doc = site.document();
    doc["DelayEnterTime"] = 0.5;
    doc["guidUrl"] = "https://guid.example";
    site.setDocument(doc);
    serveDocument();
    fw::LaunchUpdater::run();
    env.runFor(1);
    ASSERT_TRUE(launched());
    fw::AppBase* firstApp = &fw::G::app();
    auto sub = fw::G::app().on(kMarker, [] {});
    fw::G::MainGame().isLobby = true;
    fw::LocalSettings* local = &fw::G::LocalData();
    fw::G::NetConfig().iosChannelID = 9;

    // A restart whose document leaves the earlier values unset.
    site.setDocument(document(0));
    fw::LaunchUpdater::run();
    env.runFor(1);
    ASSERT_TRUE(launched());
    EXPECT_FALSE(fw::G::app().haveListener(kMarker));
    EXPECT_FALSE(fw::G::MainGame().isLobby);
    EXPECT_EQ(&fw::G::LocalData(), local);
    EXPECT_EQ(fw::G::NetConfig().DelayEnterTime, 0.5);
    EXPECT_EQ(fw::G::NetConfig().guidUrl, "https://guid.example");
    EXPECT_EQ(fw::G::NetConfig().iosChannelID, 9);
    // The desktop never shows the splash advert, with the marker written or not.
    EXPECT_TRUE(exists(up() + "channelPackage.json"));
    EXPECT_FALSE(bridge.called("startSplash"));
    (void)firstApp;
}

// The writable folder cannot keep the settings file (here a folder stands in its place):
// the player reads it once, on the screen that shows, and later failures add nothing.
TEST_F(LaunchGame, ProgressThatCannotBeSavedIsToldOnceARun) {
    fw::G::NetConfig() = fw::NetConfig::build(0, 1);
    std::filesystem::create_directories(env.writable() + ".LocalSettings/in-the-way");
    fw::LaunchUpdater::run();
    ASSERT_TRUE(launched());
    env.runFor(1);
    const std::string text(*fw::HintWords::text(fw::HintWords::kProgressNotSaved));
    EXPECT_EQ(fwtest::toastTexts(), std::vector<std::string>{text});
    env.runFor(5);
    EXPECT_TRUE(fwtest::toastTexts().empty());
    fw::G::LocalData().setIsReadUserInfo(true);
    EXPECT_FALSE(fw::G::LocalData().save());
    fw::LaunchUpdater::run();  // a restart is the same run
    env.runFor(1);
    EXPECT_TRUE(fwtest::toastTexts().empty());
}

// Clients started in the same second, each on its own data folder, sign in as their own
// desktop test users: the game's generator, seeded again at the hand-over, is no source
// of identities.
TEST_F(LaunchGame, TwentyClientsStartedInOneSecondDrawTwentyIdentities) {
    fw::G::NetConfig() = fw::NetConfig::build(0, 1);  // straight to the hand-over
    std::set<std::string> users;
    for (int client = 0; client < 20; ++client) {
        const std::string data = env.writable() + "client" + std::to_string(client) + "/";
        std::filesystem::create_directories(data);
        env.files().setWritablePath(data);
        env.clock().setWall(1'700'000'000.0);
        fw::LaunchUpdater::run();
        ASSERT_TRUE(launched());
        fw::tools::LoginToWeixin({}, [&](int code, const eng::Json& user) {
            ASSERT_EQ(code, 0);
            users.insert(user["openid"].get<std::string>());
        });
    }
    EXPECT_EQ(users.size(), 20u);
}

}  // namespace
