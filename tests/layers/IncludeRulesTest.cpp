// The layers hold: a lower layer never includes a header of a layer above it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IncludeRules.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

std::string allMessages(const fwtest::IncludeReport& report) {
    std::string text;
    for (const auto& b : report.breaches) text += b.message() + "\n";
    return text;
}

TEST(IncludeRules, TheClientsTreeKeepsItsLayers) {
    const fs::path root = fwtest::TestEnv::sourceDir();
    ASSERT_TRUE(fs::is_directory(root / "src/app/manager")) << root;
    const auto report = fwtest::checkIncludes(root, fwtest::layerRules());
    // Every folder of the rules was read: a moved folder must not make the check pass.
    EXPECT_GT(report.filesRead, 300);
    EXPECT_TRUE(report.breaches.empty()) << allMessages(report);
}

// A small tree with one file per way to break a rule (and some ways not to).
class IncludeRulesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("fw-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        write("src/G.h", "");
        write("src/app/lobby/LobbyEvents.h", "");
        write("src/app/login/LoginFrame.h", "");
        write("src/app/platform/PlatformTips.h", "");
        write("src/app/manager/DataEvents.h", "");
        write("src/app/models/MainGame.h", "");
        write("tools/standin/Standin.h", "");
        write("engine/base/Json.h", "");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    fs::path root_;
};

TEST_F(IncludeRulesFixture, NamesTheFileTheLineAndTheRuleOfEveryBreach) {
    // Allowed: own side, lower layers, system headers, a header named like a screen's
    // that is not in the tree.
    write("src/app/manager/Fine.cpp",
          "#include \"app/manager/DataEvents.h\"\n#include \"G.h\"\n#include <vector>\n"
          "#include \"app/lobby/Missing.h\"\n#include \"DataEvents.h\"\n");
    write("engine/base/Fine.cpp", "#include \"engine/base/Json.h\"\n#include <string>\n");
    // Breaches, one way each.
    write("src/app/manager/Up.cpp",
          "#include \"app/manager/DataEvents.h\"\n\n#include \"app/lobby/LobbyEvents.h\"\n");
    write("src/app/network/Relative.cpp",
          "// the login's flags\n#include \"../login/LoginFrame.h\"\n");
    write("src/app/cash/deep/Angle.h",
          "#pragma once\n  #  include <app/platform/PlatformTips.h>\n");
    write("engine/scene/Game.h", "#include \"app/models/MainGame.h\"\n");
    write("engine/net/Tools.cpp", "#include <vector>\n#include \"tools/standin/Standin.h\"\n");

    const auto report = fwtest::checkIncludes(root_, fwtest::layerRules());
    // The seven above and the two headers of SetUp under the rules' folders.
    EXPECT_EQ(report.filesRead, 9);

    struct Expected {
        std::string file;
        int line;
        std::string target;
    };
    const std::vector<Expected> expected{
        {"src/app/manager/Up.cpp", 3, "src/app/lobby/LobbyEvents.h"},
        {"src/app/network/Relative.cpp", 2, "src/app/login/LoginFrame.h"},
        {"src/app/cash/deep/Angle.h", 2, "src/app/platform/PlatformTips.h"},
        {"engine/scene/Game.h", 1, "src/app/models/MainGame.h"},
        {"engine/net/Tools.cpp", 2, "tools/standin/Standin.h"},
    };
    ASSERT_EQ(report.breaches.size(), expected.size()) << allMessages(report);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file);
        const fwtest::IncludeBreach* found = nullptr;
        for (const auto& b : report.breaches) {
            if (b.file == e.file) found = &b;
        }
        ASSERT_NE(found, nullptr) << allMessages(report);
        EXPECT_EQ(found->line, e.line);
        EXPECT_EQ(found->target, e.target);
        const std::string message = found->message();
        EXPECT_EQ(message.rfind(e.file + ":" + std::to_string(e.line) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(found->rule->text), std::string::npos) << message;
    }
    EXPECT_NE(report.breaches[0].message().find("no screen's header"), std::string::npos);
}

}  // namespace
