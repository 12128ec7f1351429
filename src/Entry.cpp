#include "Entry.h"

#include <ctime>
#include <stdexcept>

#include "G.h"
#include "Log.h"
#include "app/update/LaunchUpdater.h"
#include "config/DisplayConfig.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/StackTrace.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Platform.h"

namespace fw::Entry {

namespace {

constexpr int kConsentServerChoice = 4;

bool reportsCrashes() {
    int t = eng::platform::target();
    return t == eng::platform::kAndroid || t == eng::platform::kIPhone || t == eng::platform::kIPad;
}

void mainSteps() {
    auto& files = eng::FileUtils::getInstance();
    files.setPopupNotify(false);
    installSearchPaths();
    createUpdateDirectory();
    removeStaleWrites();
    DisplayConfig::apply(*eng::Director::getInstance());
    // With the consent gate the updater needs the application object for its popup; the
    // login scene is opened only when the game is launched.
    if (G::NetConfig().connetServer == kConsentServerChoice) {
        G::startFrame(G::FrameStart::WithoutLoginScene);
    }
    seedRandom(eng::deviceRandom);
    LaunchUpdater::run();
}

}  // namespace

std::string updateDirectory() {
    return eng::FileUtils::getInstance().getWritablePath() + "up/";
}
std::string stagingDirectory() {
    return eng::FileUtils::getInstance().getWritablePath() + "tmp/";
}

void installSearchPaths() {
    auto& files = eng::FileUtils::getInstance();
    const std::string up = updateDirectory();
    // Each goes in front of the one before: the lookup order is up/res/, up/, up/src/.
    files.addSearchPath(up + "src/", true);
    files.addSearchPath(up, true);
    files.addSearchPath(up + "res/", true);
    files.addSearchPath("src/", false);
    files.addSearchPath("res/", false);
}

void createUpdateDirectory() {
    auto& files = eng::FileUtils::getInstance();
    if (!files.isDirectoryExist(updateDirectory())) files.createDirectory(updateDirectory());
}

void removeStaleWrites() {
    auto& files = eng::FileUtils::getInstance();
    const std::string root = files.getWritablePath();
    std::size_t removed = 0;
    for (const std::string& dir : {root, updateDirectory(), root + ".cache/"}) {
        removed += files.removeStaleTemporaries(dir);
    }
    if (removed > 0) print("removed", removed, "unfinished temporary files");
}

void seedRandom(const std::function<std::optional<std::uint64_t>()>& deviceRandom) {
    std::optional<std::uint64_t> seed = deviceRandom ? deviceRandom() : std::nullopt;
    if (seed) {
        print("seed", *seed);
        eng::random().seed(*seed);
        return;
    }
    eng::random().seed(static_cast<std::uint64_t>(eng::clock().wall()));
}

std::string traceback(const std::string& message) {
    // The chain that led to the failure's report (the guarded callback's caller and up).
    std::string text = message + "\nstack traceback:";
    for (const std::string& frame : eng::currentStackTrace(1)) text += "\n\t" + frame;
    print(text);
    if (reportsCrashes()) {
        if (auto* reporter = eng::CrashReporter::get()) reporter->reportScriptError(message, text);
    }
    return text;
}

void run() {
    // Only a switch set before the entry ran counts for the line prefix.
    setInternalLinePrefix(G::NetConfig().InternalVersion.value_or(false));
    eng::setErrorHandler(traceback);
    try {
        mainSteps();
    } catch (const std::exception& e) {
        print(traceback(e.what()));
    }
}

}  // namespace fw::Entry
