// The stand-in program on a data folder that another one already uses: the second one
// exits at once, saying why, and the first goes on serving.
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/StandinProcess.h"
#include "support/TestEnv.h"

namespace {

TEST(SecondStandin, OnTheSameDataFolderIsRefusedWithAClearMessage) {
    fwtest::TestEnv env;
    fwtest::StandinProcess first(env.writable());
    ASSERT_TRUE(first.ready()) << first.log();

    const std::string log = env.writable() + "second.log";
    fwtest::ChildProcess second({FW_STANDIN_BIN, "--key", env.writable() + "standin.pem",
                                 "--data-dir", env.writable() + "world"},
                                log, true);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.wait(), 1);
    std::ifstream in(log);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("in use by another stand-in"), std::string::npos) << said;
    EXPECT_EQ(first.stop(), 0);
}

}  // namespace
