// Every layout under res/ must load, with its timeline, so that a broken layout fails the
// build rather than a screen at run time. Other JSON files there (tables, sheets) must at
// least be valid JSON.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/ui/LayoutLoader.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

TEST(LayoutFiles, EveryLayoutUnderResLoads) {
    fwtest::TestEnv env;
    auto& files = eng::FileUtils::getInstance();
    files.setSearchPaths({"res/"});
    const fs::path res = fs::path(fwtest::TestEnv::sourceDir()) / "res";
    ASSERT_TRUE(fs::is_directory(res));
    int layouts = 0;
    for (const auto& entry : fs::recursive_directory_iterator(res)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string name = fs::relative(entry.path(), res).generic_string();
        auto text = files.getStringFromFile(name);
        ASSERT_TRUE(text) << name;
        auto doc = eng::json::parse(*text);
        ASSERT_TRUE(doc) << name << " is not valid JSON";
        if (!doc->is_object() || !doc->contains("root")) continue;
        const std::string layout = name.substr(0, name.size() - 5) + ".csb";
        EXPECT_NO_THROW({
            auto root = eng::LayoutLoader::createNode(layout);
            auto timeline = eng::LayoutLoader::createTimeline(layout);
            EXPECT_NE(root, nullptr);
            EXPECT_NE(timeline, nullptr);
        }) << name;
        ++layouts;
    }
    EXPECT_GE(layouts, 8);
}

}  // namespace
