// The fernwhistle program: parses the command line, makes the host and runs the client.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"

int main(int argc, char** argv) {
    CLI::App cli{"Fernwhistle, an idle farming game client"};
    bool headless = false;
    std::uint64_t frames = 0;
    std::string dataDir;
    std::string logLevel = "info";
    cli.set_version_flag("--version", std::string("fernwhistle ") + FW_VERSION);
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--frames", frames, "Run this many frames, then exit");
    cli.add_option("--data-dir", dataDir, "The writable directory");
    cli.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off");
    CLI11_PARSE(cli, argc, argv);

    eng::LogLevel level{};
    if (!eng::logging::parseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s\n", logLevel.c_str());
        return 2;
    }
    eng::logging::setLevel(level);
    if (!dataDir.empty()) eng::FileUtils::getInstance().setWritablePath(dataDir);

    eng::DirectorScope director;
    eng::HeadlessHost host(director.get());
    eng::RunOptions options;
    options.frames = frames;
    return host.run(options);
}
