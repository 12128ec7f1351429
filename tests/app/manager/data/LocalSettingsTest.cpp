#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Entry.h"
#include "app/manager/LocalSettings.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/host/Host.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;
using fw::LocalSettings;

// A player whose id and server time the test sets.
struct FakePlayer : LocalSettings::CurrentPlayer {
    std::int64_t uid = 1001;
    double time = 0;
    std::int64_t currentUid() const override { return uid; }
    double currentServerTime() const override { return time; }
};

class LocalSettingsTest : public ::testing::Test {
  protected:
    std::string path() const { return env.writable() + ".LocalSettings"; }
    std::string fileText() const {
        std::ifstream in(path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Json fileJson() const { return eng::json::parse(fileText()).value_or(Json()); }
    void writeFile(const std::string& text) const { std::ofstream(path()) << text; }
    std::unique_ptr<LocalSettings> open() {
        auto s = LocalSettings::create();
        s->attachPlayer(player);
        return s;
    }

    fwtest::TestEnv env;
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
};

TEST_F(LocalSettingsTest, FirstStartWritesAnEmptyObjectAndEveryGetterGivesItsDefault) {
    auto s = open();
    EXPECT_EQ(fileText(), "{}");
    EXPECT_FALSE(s->isChanged());
    EXPECT_TRUE(s->getMusicEnabled());
    EXPECT_TRUE(s->getSystemSwitchEnabled());
    EXPECT_EQ(s->getEffectsVolume(), 100);
    EXPECT_FALSE(s->getIsReadUserInfo().has_value());
    EXPECT_FALSE(s->getOthAPIState("ByteDance", 0));
    EXPECT_FALSE(s->getApiSucTime("Tecent", "ACTIVATE_APP").has_value());
    EXPECT_TRUE(s->getHintRecruitShow());
    EXPECT_EQ(s->getLeaveMsgID(42), -1);
    EXPECT_EQ(s->getBossActiveList(), Json::array());
    EXPECT_EQ(s->getIsPopTixian(), 0);
    EXPECT_TRUE(s->getFruitBookFirstUnlock());
    EXPECT_EQ(s->getFriendMessageTime(), "");
    EXPECT_TRUE(s->getGameData().is_null());
    EXPECT_EQ(s->getFruitsBonus(2), 0);
    // Reading stored nothing.
    EXPECT_FALSE(s->isChanged());
    EXPECT_EQ(fileText(), "{}");
}

TEST_F(LocalSettingsTest, AFileThatIsNotAnObjectReadsAsEmptyAndTheNextSaveReplacesIt) {
    // What such a file holds is kept beside it; an empty one or "null" holds nothing.
    struct Case {
        const char* text;
        const char* keptAs;
    };
    for (const auto& [text, keptAs] :
         std::vector<Case>{{"", nullptr},
                           {"null", nullptr},
                           {"[1,2]", ".LocalSettings.damaged"},
                           {"{\"musicVolume\": 4", ".LocalSettings.damaged-2"},
                           {"\"text\"", ".LocalSettings.damaged-3"}}) {
        SCOPED_TRACE(text);
        writeFile(text);
        auto s = open();
        EXPECT_TRUE(s->get().empty());
        EXPECT_EQ(s->getMusicVolume(), 100);
        if (keptAs) {
            ASSERT_EQ(s->keptAside(), env.writable() + keptAs);
            std::ifstream kept(*s->keptAside());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
        } else {
            EXPECT_EQ(s->keptAside(), std::nullopt);
        }
        s->setMusicVolume(30);
        ASSERT_TRUE(s->save());
        EXPECT_EQ(fileJson(), Json({{"musicVolume", 30}}));
    }
}

// The data folder given as a relative path (as the desktop run's setting may be) is the
// same folder as its absolute path: the player's file is read, not replaced.
TEST_F(LocalSettingsTest, ARelativeDataFolderKeepsThePlayersFile) {
    const std::string kept = R"({"100001":{"gameData":{"keep":42}},"readUserInfo":true})";
    std::filesystem::create_directories(env.writable() + "rel");
    std::ofstream(env.writable() + "rel/.LocalSettings") << kept;
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(env.writable());
    env.files().setWritablePath("rel");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(env.files().getWritablePath(), env.writable() + "rel/");
    auto s = open();
    EXPECT_EQ(s->getIsReadUserInfo(), true);
    s->save();
    std::ifstream in(env.writable() + "rel/.LocalSettings");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
}

// A data folder that keeps nothing (a full disk, no right to write): the player is told
// once, and the change waits in memory for a save that works.
TEST_F(LocalSettingsTest, FailedWritesAreToldOnceAndKeepTheChange) {
    const std::string path = env.writable() + "gone/.LocalSettings";
    LocalSettings s(path);  // the first start's "{}" cannot be written
    int told = 0;
    bool shown = false;
    s.setUnsavedNotice([&] {
        ++told;
        return shown;
    });
    EXPECT_EQ(told, 1);  // the failure before the notice existed
    s.setMusicVolume(30);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(told, 2);  // not shown yet: asked again
    shown = true;
    s.setIsReadUserInfo(true);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    EXPECT_EQ(told, 3);
    EXPECT_TRUE(s.isChanged());
    std::filesystem::create_directories(env.writable() + "gone");
    EXPECT_TRUE(s.save());
    std::ifstream in(path);
    EXPECT_EQ(
        eng::json::parse(std::string(std::istreambuf_iterator<char>(in), {})).value_or(Json()),
        Json({{"musicVolume", 30}, {"readUserInfo", true}}));
    EXPECT_EQ(told, 3);
}

TEST_F(LocalSettingsTest, MarkingSettersWriteOnlyOnSaveAndOnlyWhenTheValueChanged) {
    auto s = open();
    s->setMusicVolume(40);
    EXPECT_TRUE(s->isChanged());
    EXPECT_EQ(fileText(), "{}");
    ASSERT_TRUE(s->save());
    EXPECT_EQ(fileJson()["musicVolume"], 40);

    // The same value marks nothing; a save then leaves the file alone.
    writeFile("{\"sentinel\":1}");
    s->setMusicVolume(40);
    s->setMusicEnabled(true);  // absent reads as true, but storing it is a change
    EXPECT_TRUE(s->isChanged());
    ASSERT_TRUE(s->save());
    writeFile("{\"sentinel\":1}");
    s->setMusicEnabled(true);
    EXPECT_FALSE(s->isChanged());
    s->save();
    EXPECT_EQ(fileText(), "{\"sentinel\":1}");

    // "Always" marks even an equal value; "at once" writes without a save.
    s->setIsReadUserInfo(true);
    s->save();
    s->setIsReadUserInfo(true);
    EXPECT_TRUE(s->isChanged());
    s->save();
    s->setOthAPIState("QuickWorker", 1, true);
    EXPECT_FALSE(s->isChanged());
    EXPECT_EQ(fileJson()["apiStates"], Json({{"QuickWorker_1", true}}));
}

TEST_F(LocalSettingsTest, OneShotEntriesAnswerTrueOnceAcrossRestarts) {
    {
        auto s = open();
        EXPECT_TRUE(s->isFistStraightBack());
        EXPECT_FALSE(s->isFistStraightBack());
        EXPECT_TRUE(s->getFirstReapSkillValueTips());
    }
    auto again = open();
    EXPECT_FALSE(again->isFistStraightBack());
    EXPECT_FALSE(again->getFirstReapSkillValueTips());
}

TEST_F(LocalSettingsTest, PlayersKeepTheirOwnEntriesAndGlobalKeysAreShared) {
    auto s = open();
    player->uid = 1001;
    s->setIsPopTixian(3);
    s->setHintRecruitShow(false);
    s->setEffectsVolume(20);
    player->uid = 2002;
    EXPECT_EQ(s->getIsPopTixian(), 0);
    EXPECT_TRUE(s->getHintRecruitShow());
    EXPECT_EQ(s->getEffectsVolume(), 20);
    s->setIsPopTixian(1);
    s->save();

    Json file = fileJson();
    EXPECT_EQ(file["1001"]["popTixian"], 3);
    EXPECT_EQ(file["2002"]["popTixian"], 1);
    EXPECT_EQ(file["hintRecruit"], Json({{"1001", false}}));
    player->uid = 1001;
    EXPECT_EQ(open()->getIsPopTixian(), 3);
}

TEST_F(LocalSettingsTest, GameDataMergesEachWritersMembers) {
    auto s = open();
    s->setGameData({{"foodItems", {{"1001", 2}}}, {"greensItems", Json::object()}});
    s->setGameData({{"finishLevel", 4}});
    s->setGameData({{"foodItems", {{"1002", 1}}}});
    Json expected = {
        {"foodItems", {{"1002", 1}}}, {"greensItems", Json::object()}, {"finishLevel", 4}};
    EXPECT_EQ(s->getGameData(), expected);
    EXPECT_EQ(fileJson()["1001"]["gameData"], expected);
}

TEST_F(LocalSettingsTest, YesterdaysDataIsResetOnANewServerDayOnly) {
    auto s = open();
    const double day = 19675;
    player->time = day * 86400 + 100;
    player->uid = 1;
    s->setHintRecruitShow(false);
    s->setManorNoticeShow(false);
    player->uid = 2;
    s->setHintRecruitShow(false);

    // A device without a date only stores today.
    s->resetYesterdayData();
    EXPECT_EQ(fileJson()["date"], day);
    EXPECT_FALSE(s->getHintRecruitShow());

    // The same day again changes nothing.
    player->time += 3600;
    s->resetYesterdayData();
    EXPECT_FALSE(s->getHintRecruitShow());

    // The next day sets every stored flag back.
    player->time = (day + 1) * 86400 + 1;
    s->resetYesterdayData();
    Json file = fileJson();
    EXPECT_EQ(file["date"], day + 1);
    EXPECT_EQ(file["hintRecruit"], Json({{"1", true}, {"2", true}}));
    EXPECT_EQ(file["manorNotice"], Json({{"1", true}}));
}

TEST_F(LocalSettingsTest, PendingChangesReachTheDiskWhenTheAppExits) {
    eng::HeadlessHost host(env.director());
    auto s = open();
    s->setMusicVolume(55);
    s->setIsPopFenghong(2);
    host.quit();
    EXPECT_EQ(fileJson()["musicVolume"], 55);
    EXPECT_EQ(fileJson()["1001"]["popFenghong"], 2);
}

// A child process rewrites the file over and over, alternating two large versions, and is
// killed at an arbitrary moment: the file must then hold one of the two versions whole.
TEST_F(LocalSettingsTest, AWriteKilledHalfwayLeavesTheOldOrTheNewFile) {
    const std::string blobA(512 * 1024, 'a');
    const std::string blobB(512 * 1024, 'b');
    {
        auto s = open();
        s->setFriendMessageTime(blobA);
    }
    eng::random().seed(20240611);
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        int ticks[2];
        ASSERT_EQ(::pipe(ticks), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ticks[0]);
            auto s = LocalSettings::create();
            s->attachPlayer(player);
            for (std::uint64_t n = 0;; ++n) {
                // Announce each write as it starts, so the kill lands inside one.
                char tick = 't';
                if (::write(ticks[1], &tick, 1) != 1) ::_exit(1);
                s->setFriendMessageTime(n % 2 ? blobA : blobB);
            }
        }
        ::close(ticks[1]);
        // Let the child start a random number of writes, then kill it in the middle of one.
        const auto writes = eng::random().range(1, 6);
        for (std::int64_t i = 0; i < writes; ++i) {
            char tick;
            ASSERT_EQ(::read(ticks[0], &tick, 1), 1);
        }
        // A random short stretch of work spreads the kill over the whole of a write.
        volatile std::int64_t spin = eng::random().range(0, 3'000'000);
        while (spin > 0) spin = spin - 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ticks[0]);

        auto parsed = eng::json::parse(fileText());
        ASSERT_TRUE(parsed && parsed->is_object()) << "round " << round;
        const Json& kept = (*parsed)["1001"]["messageTime"];
        EXPECT_TRUE(kept == blobA || kept == blobB) << "round " << round;
    }
    // What the kills left of their temporary files goes at the next start.
    fw::Entry::removeStaleWrites();
    for (const auto& name : env.files().listFiles(env.files().getWritablePath())) {
        EXPECT_FALSE(eng::FileUtils::isTemporaryName(name)) << name;
    }
    EXPECT_TRUE(eng::json::parse(fileText()));
}

}  // namespace
