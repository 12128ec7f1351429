#include "support/TestEnv.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/base/FileUtils.h"

namespace fwtest {

std::string TestEnv::sourceDir() {
    const char* dir = std::getenv("FW_SOURCE_DIR");
    return dir ? std::string(dir) : std::filesystem::current_path().string();
}

TestEnv::TestEnv() : clockScope_(clock_) {
    auto& files = eng::FileUtils::getInstance();
    savedWritable_ = files.getWritablePath();
    savedRoot_ = files.getPackageRoot();
    savedSearch_ = files.getSearchPaths();

    std::string tmpl = (std::filesystem::temp_directory_path() / "fwtest-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    writable_ = std::string(made ? made : tmpl.c_str()) + "/";
    files.setWritablePath(writable_);
    files.setPackageRoot(sourceDir());
    files.setSearchPaths({""});
}

TestEnv::~TestEnv() {
    director_->end();
    auto& files = eng::FileUtils::getInstance();
    files.setWritablePath(savedWritable_);
    files.setPackageRoot(savedRoot_);
    files.setSearchPaths(savedSearch_);
    std::error_code ec;
    std::filesystem::remove_all(writable_, ec);
}

void TestEnv::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        clock_.advance(dt);
        director_->mainLoop(dt);
    }
}

void TestEnv::runFor(float seconds) {
    runFrames(static_cast<int>(std::ceil(seconds * 60.f - 1e-3f)));
}

}  // namespace fwtest
