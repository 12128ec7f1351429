// The fernwhistle program: reads the command line, makes the host, runs the entry and
// then the frame loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Entry.h"
#include "G.h"
#include "config/NetConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"

namespace {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/fernwhistle/";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/fernwhistle/";
    }
    return "/tmp/fernwhistle/";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Fernwhistle, an idle farming game client"};
    bool headless = false;
    std::uint64_t frames = 0;
    std::string dataDir = defaultDataDir();
    std::string resources = FW_PACKAGE_ROOT;
    std::string logLevel = "info";
    std::string configFile;
    cli.set_version_flag("--version", std::string("fernwhistle ") + FW_VERSION);
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--frames", frames, "Run this many frames, then exit (0: until quit)");
    cli.add_option("--data-dir", dataDir, "The writable directory")->capture_default_str();
    cli.add_option("--resources", resources, "The folder holding res/")->capture_default_str();
    cli.add_option("--config", configFile,
                   "A client settings file (JSON): addresses, hosts and the public key");
    cli.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    eng::LogLevel level{};
    if (!eng::logging::parseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s\n", logLevel.c_str());
        return 2;
    }
    eng::logging::setLevel(level);

    if (!configFile.empty()) {
        std::ifstream in(configFile);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto settings = eng::json::parse(text);
        auto err = settings ? fw::G::NetConfig().applySettingsFile(*settings)
                            : std::optional<std::string>("not JSON");
        if (!in || err) {
            std::fprintf(stderr, "cannot use the settings file %s: %s\n", configFile.c_str(),
                         in ? err->c_str() : "unreadable");
            return 2;
        }
    }

    auto& files = eng::FileUtils::getInstance();
    files.setPackageRoot(resources);
    files.setWritablePath(dataDir);
    if (!files.createDirectory(files.getWritablePath())) {
        std::fprintf(stderr, "cannot create the data directory %s\n", dataDir.c_str());
        return 1;
    }

    eng::DirectorScope director;
    eng::HeadlessHost host(director.get());
    fw::Entry::run();
    eng::RunOptions options;
    options.frames = frames;
    int code = host.run(options);
    host.quit();
    fw::G::dropFrame();
    return code;
}
