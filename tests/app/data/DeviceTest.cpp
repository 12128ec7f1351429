/*
 * Checks how the device record is put together from what the platform bridge reports and what the
 * file .DeviceSave holds. The fixture answers for the platform with a fake bridge and keeps the
 * file in the test environment's writable directory. Device and DeviceSave are held for the whole
 * process once used, so a test stores its file first, and the process state is reset around each
 * test and between cases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "G.h"
#include "app/data/Device.h"
#include "app/data/DeviceSave.h"
#include "engine/base/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "support/TestEnv.h"

namespace {

using eng::Json;

class DeviceTest : public ::testing::Test {
  protected:
    DeviceTest() : scope(bridge) {
        fw::G::resetProcessForTests();
        // These values must be in place before a test first calls Device::get(), since the record
        // is built once from them.
        bridge.device.identifier = "dev-1";
        bridge.device.model = "Phone 9";
        bridge.device.network = "WIFI";
        bridge.device.language = "en_US";
        env.director().setFrameSize({1080, 2340});
    }
    ~DeviceTest() override { fw::G::resetProcessForTests(); }

    std::string path() const { return env.writable() + ".DeviceSave"; }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // client reads it.
    void store(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
    // Reads the bytes unchanged, so that two calls can be compared exactly; a file that is absent
    // gives an empty string.
    std::string stored() const {
        std::ifstream in(path(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fwtest::TestEnv env;
    // Declared before the scope that refers to it, so it is built first and destroyed last.
    eng::FakeBridge bridge;
    eng::BridgeScope scope;
};

TEST_F(DeviceTest, TheFirstRunStoresTheDefaultsAndTheIdentifier) {
    eng::platform::TargetScope android(eng::platform::kAndroid);
    const fw::DeviceRecord& d = fw::Device::get();
    EXPECT_EQ(d.imei, "dev-1");
    EXPECT_EQ(d.resolution, "1080x2340");
    EXPECT_EQ(d.OS, "android");
    EXPECT_EQ(d.model, "Phone 9");
    EXPECT_EQ(d.language, "en_US");
    // Compared as parsed JSON, so key order does not matter. The file keeps the default language
    // zh-Hans, while the record in memory has the bridge's en_US.
    Json file = Json::parse(stored());
    EXPECT_EQ(file, Json::parse(R"({"auth": {"methods": {}, "gesture": {}}, "language": "zh-Hans",
        "locallanguage": "zh_cn", "urls": {}, "initialization": 1, "imei": "dev-1"})"));
    // Built once for the run.
    bridge.device.identifier = "dev-2";
    // The same address after the bridge's identifier changed shows that the record was not built
    // again.
    EXPECT_EQ(&fw::Device::get(), &d);
}

TEST_F(DeviceTest, TheStoredIdentifierWinsAndLosesItsBlanksOnlyInMemory) {
    // Inside the raw string, \t is a JSON escape and becomes a real tab when parsed. The stored
    // value wins over the bridge's dev-1, and its spaces and tab are dropped, giving abc9.
    store(R"({"imei": " ab c\t9 ", "initialization": 1})");
    std::string before = stored();
    eng::logging::Capture log;
    EXPECT_EQ(fw::Device::get().imei, "abc9");
    EXPECT_TRUE(log.contains("imei发生变化"));
    EXPECT_EQ(stored(), before);
}

TEST_F(DeviceTest, StoredValuesMergeOverTheDefaults) {
    struct Case {
        std::string file;
        std::string language;
        Json auth;
    };
    // With initialization 1 the stored values are merged deeply: pin and extra are kept, and the
    // missing gesture comes from the defaults. With 0, without the flag, or with text that is not
    // a JSON object, the language and auth stay at their defaults.
    const Case cases[] = {
        {R"({"auth": {"methods": {"pin": 1}, "extra": true}, "initialization": 1, "language": "en"})",
         "en", Json::parse(R"({"methods": {"pin": 1}, "gesture": {}, "extra": true})")},
        {R"({"initialization": 0, "language": "en", "mine": [1]})", "zh-Hans",
         Json::parse(R"({"methods": {}, "gesture": {}})")},
        {"{}", "zh-Hans", Json::parse(R"({"methods": {}, "gesture": {}})")},
        {"not json at all", "zh-Hans", Json::parse(R"({"methods": {}, "gesture": {}})")},
        {"[1, 2, 3]", "zh-Hans", Json::parse(R"({"methods": {}, "gesture": {}})")},
    };
    for (const auto& c : cases) {
        // Without the reset, the instance loaded for the case before would answer instead of the
        // new file.
        fw::G::resetProcessForTests();
        store(c.file);
        Json& rec = fw::DeviceSave::instance().get();
        EXPECT_EQ(rec["language"], c.language) << c.file;
        EXPECT_EQ(rec["initialization"], 1) << c.file;
        EXPECT_EQ(rec["auth"], c.auth) << c.file;
    }
    // Unknown keys are written back as they were.
    fw::G::resetProcessForTests();
    store(R"({"initialization": 0, "mine": [1]})");
    fw::DeviceSave::instance().save();
    EXPECT_EQ(Json::parse(stored())["mine"], Json::parse("[1]"));
}

TEST_F(DeviceTest, AudioStatesAreKeptPerLanguage) {
    fw::DeviceSave& save = fw::DeviceSave::instance();
    // A language with nothing stored answers false, not null; the MD5 getter below does the same
    // when none was given.
    EXPECT_EQ(save.getCurAudioState("cn"), false);
    EXPECT_FALSE(save.isAlreadyAudioDowning());
    save.setCurAudioState("cn", Json(true), std::string("abc"));
    save.setCurAudioState("en", Json(42), std::nullopt);
    EXPECT_EQ(save.getCurAudioMD5("cn"), "abc");
    EXPECT_EQ(save.getCurAudioMD5("en"), false);
    EXPECT_TRUE(save.isAlreadyAudioDowning());
    // No save() was called here: setting a state writes the file by itself.
    EXPECT_EQ(Json::parse(stored())["audiolang"]["cn"]["audiostate"], true);
}

}  // namespace
