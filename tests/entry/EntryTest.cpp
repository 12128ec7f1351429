/*
 * Runs the start-up steps of fw::Entry one at a time against a scratch folder and checks their
 * effect on files, logs, random numbers and crash reports. The fixture points the file utilities
 * at its own package root and writable folder before each of its tests. The random generator, the
 * line prefix, the crash reporter and the state behind fw::G outlive a single test, so a test that
 * changes one of the last three puts it back itself. The screen policy cases at the end need no
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Entry.h"
#include "G.h"
#include "Log.h"
#include "config/DisplayConfig.h"
#include "config/NetConfig.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Platform.h"
#include "support/TestEnv.h"

namespace {

void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // test can read the file straight away. An existing file is overwritten.
    std::ofstream(path) << text;
}

class EntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A package root of our own with res/ and src/ folders.
        root = env.writable() + "package/";
        env.files().setPackageRoot(root);
        env.files().setWritablePath(env.writable() + "w/");
        // This single empty entry is the "" in the middle of the list the first test expects: the
        // update folders go before it, src/ and res/ after it.
        env.files().setSearchPaths({""});
    }

    fwtest::TestEnv env;
    std::string root;
};

TEST_F(EntryTest, TheUpdateDirectoryWinsOverTheBuiltInFiles) {
    fw::Entry::installSearchPaths();
    fw::Entry::createUpdateDirectory();
    const std::string up = fw::Entry::updateDirectory();
    EXPECT_TRUE(env.files().isDirectoryExist(up));
    EXPECT_EQ(env.files().getSearchPaths(),
              (std::vector<std::string>{up + "res/", up, up + "src/", "", "src/", "res/"}));

    writeFile(root + "res/main/a.json", "built-in");
    EXPECT_EQ(env.files().getStringFromFile("main/a.json"), "built-in");
    // The same name now matches up + "res/", the first entry, before the package's "res/", the
    // last one. A lookup that remembered the earlier answer would fail here.
    writeFile(up + "res/main/a.json", "updated");
    EXPECT_EQ(env.files().getStringFromFile("main/a.json"), "updated");

    // A marker in the update directory is found by its bare name.
    EXPECT_FALSE(env.files().isFileExist("userPrivacy.json"));
    writeFile(up + "userPrivacy.json", R"({"isAgree":"true"})");
    EXPECT_TRUE(env.files().isFileExist("userPrivacy.json"));
}

TEST_F(EntryTest, AnExistingUpdateDirectoryIsLeftAsItIs) {
    const std::string up = fw::Entry::updateDirectory();
    writeFile(up + "keep.txt", "x");
    fw::Entry::createUpdateDirectory();
    EXPECT_TRUE(std::filesystem::exists(up + "keep.txt"));
}

TEST_F(EntryTest, TheSeedComesFromTheDeviceOrElseFromTheClock) {
    eng::logging::Capture logs;
    fw::Entry::seedRandom([] { return std::optional<std::uint64_t>(42); });
    EXPECT_TRUE(logs.contains("seed\t42"));
    // Equal seeds give equal sequences, so each compared number must be the first one drawn after
    // its seeding.
    auto fromDevice = eng::random().range(0, 1'000'000);
    eng::random().seed(42);
    EXPECT_EQ(eng::random().range(0, 1'000'000), fromDevice);

    eng::logging::Capture quiet;
    fw::Entry::seedRandom([] { return std::optional<std::uint64_t>(); });
    EXPECT_FALSE(quiet.contains("seed"));
    auto fromClock = eng::random().range(0, 1'000'000);
    eng::random().seed(static_cast<std::uint64_t>(env.clock().wall()));
    EXPECT_EQ(eng::random().range(0, 1'000'000), fromClock);
}

TEST_F(EntryTest, AnInternalBuildPrefixesEveryLineWithItsSourceAndLine) {
    eng::logging::Capture logs;
    fw::log("plain", 1);
    fw::setInternalLinePrefix(true);
    fw::print("marked", 2.5);
    // This must stay directly below the print call, because the expected number is the line just
    // above.
    int line = __LINE__ - 1;
    fw::setInternalLinePrefix(false);
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(logs.lines()[0], "plain\t1");
    EXPECT_EQ(logs.lines()[1], "EntryTest.cpp<" + std::to_string(line) + ">\tmarked\t2.5");
}

TEST_F(EntryTest, TheErrorHandlerReportsToTheCrashReporterOnlyOnPhones) {
    eng::RecordingCrashReporter reporter;
    eng::CrashReporter* previous = eng::CrashReporter::set(&reporter);
    const int targets[] = {eng::platform::kWindows, eng::platform::kAndroid, eng::platform::kIPhone,
                           eng::platform::kIPad};
    for (int target : targets) {
        eng::platform::TargetScope scope(target);
        std::string text = fw::Entry::traceback("boom");
        EXPECT_EQ(text.rfind("boom", 0), 0u);
    }
    // The reporter is a local object, so the previous one is restored before the ASSERT, which
    // could leave the test early. Of the four targets only Windows adds no report, hence three.
    eng::CrashReporter::set(previous);
    ASSERT_EQ(reporter.reports.size(), 3u);
    EXPECT_EQ(reporter.reports[0].first, "boom");
}

TEST_F(EntryTest, TheTracebackCarriesTheRealCallChain) {
    const std::string text = fw::Entry::traceback("boom");
    const auto frames = std::count(text.begin(), text.end(), '#');
    EXPECT_GE(frames, 3) << text;
    EXPECT_EQ(text.find("in the caught callback"), std::string::npos);
    // Down to the start of the process, through the C library.
    EXPECT_NE(text.find("libc.so"), std::string::npos) << text;
}

TEST_F(EntryTest, StaleTemporaryFilesOfCutWritesAreRemovedAtStart) {
    const std::string w = env.files().getWritablePath();
    const std::string up = fw::Entry::updateDirectory();
    const std::vector<std::string> stale = {
        w + ".LocalSettings.a1B2c3", w + ".account.json.Zz9yX8", up + ".LATEST.json.000000",
        up + ".update.zip.part.Q1w2E3", w + ".cache/.4f2a.jpg.abcdef"};
    // A stale name is a dot, the file's name, another dot and six letters or digits. These are
    // near misses: no leading dot, a three-letter ending in .notes.tmp, and res/.x.a1B2c3, which
    // fits the pattern but lies in a subfolder that is not cleaned.
    const std::vector<std::string> kept = {w + ".LocalSettings",    w + ".DeviceSave",
                                           up + "userPrivacy.json", up + "res/.x.a1B2c3",
                                           w + ".cache/4f2a.jpg",   w + ".notes.tmp"};
    for (const auto& p : stale) writeFile(p, "cut short");
    for (const auto& p : kept) writeFile(p, "whole");
    fw::Entry::removeStaleWrites();
    for (const auto& p : stale) EXPECT_FALSE(std::filesystem::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

TEST_F(EntryTest, AFailingCallbackIsCaughtAndHandedToTheHandler) {
    fw::G::resetProcessForTests();
    fw::G::NetConfig().connetServer = 0;
    eng::logging::Capture logs;
    fw::Entry::run();
    // The exception must stop inside guarded, since one that escaped would fail the test before
    // the log is checked.
    eng::guarded("timer", [] { throw std::runtime_error("callback failed"); });
    EXPECT_TRUE(logs.contains("callback failed"));
    EXPECT_TRUE(logs.contains("stack traceback"));
    fw::G::resetProcessForTests();
}

// Height over width is about 1.78, 1.78, 2.17 and 1.33 in turn, so the switch to FixedWidth lies
// somewhere between 1.78 and 2.17.
TEST(DisplayConfig, TallScreensKeepTheWidthOthersTheHeight) {
    EXPECT_EQ(fw::DisplayConfig::policyFor({750, 1334}), eng::ResolutionPolicy::FixedHeight);
    EXPECT_EQ(fw::DisplayConfig::policyFor({1080, 1920}), eng::ResolutionPolicy::FixedHeight);
    EXPECT_EQ(fw::DisplayConfig::policyFor({1125, 2436}), eng::ResolutionPolicy::FixedWidth);
    EXPECT_EQ(fw::DisplayConfig::policyFor({1536, 2048}), eng::ResolutionPolicy::FixedHeight);
}

}  // namespace
