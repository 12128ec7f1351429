// The lock file beside the stand-in's database: a link put in its place is refused and its
// target left as it was; a refusal names the process that holds the lock as the kernel
// tells it, never a stale pid the file still holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "standin/world/Database.h"
#include "support/TestEnv.h"

namespace {

using standin::world::Database;
using standin::world::DatabaseError;

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The refusal of a database on `path`, or "" when it opened.
std::string refusalOf(const std::string& path) {
    try {
        Database db(path);
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "";
}

class DatabaseLock : public ::testing::Test {
  protected:
    fwtest::TestEnv env;
    const std::string db = env.writable() + "standin.db";
    const std::string lock = db + ".lock";
    const std::string victim = env.writable() + "victim.txt";
};

TEST_F(DatabaseLock, ALinkInThePlaceOfTheLockFileIsRefusedAndItsTargetLeftAsItWas) {
    struct Case {
        const char* kind;
        void (*make)(const std::string& target, const std::string& link);
    };
    const Case cases[] = {
        {"symbolic",
         [](const std::string& t, const std::string& l) { std::filesystem::create_symlink(t, l); }},
        {"hard", [](const std::string& t,
                    const std::string& l) { std::filesystem::create_hard_link(t, l); }},
    };
    for (const Case& c : cases) {
        std::ofstream(victim) << "precious";
        c.make(victim, lock);
        EXPECT_NE(refusalOf(db).find("lock file"), std::string::npos) << c.kind;
        EXPECT_EQ(textOf(victim), "precious") << c.kind;
        EXPECT_FALSE(std::filesystem::exists(db)) << c.kind << ": no database made";
        std::filesystem::remove(lock);
    }
    EXPECT_EQ(refusalOf(db), "") << "a plain lock file of its own is taken";
}

TEST_F(DatabaseLock, ARefusalNamesTheHolderNeverTheStalePidOfTheFile) {
    // Another program holds the lock on a file an earlier stand-in left its pid in.
    std::ofstream(lock) << "999999\n";
    const int held = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const std::string said = refusalOf(db);
    EXPECT_NE(said.find("another program (process " + std::to_string(::getpid())),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("999999"), std::string::npos) << said;
    EXPECT_EQ(textOf(lock), "999999\n") << "the holder's file is not written";
    ::close(held);

    // A stand-in names itself in the file once it holds the lock.
    Database first(db);
    EXPECT_NE(refusalOf(db).find("another stand-in (process " + std::to_string(::getpid())),
              std::string::npos);
}

}  // namespace
