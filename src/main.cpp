// The fernwhistle program: reads the command line, makes the host, runs the entry and
// then the frame loop.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "Entry.h"
#include "G.h"
#include "config/NetConfig.h"
#include "config/WeChatTable.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"
#ifdef FW_HAVE_DESKTOP
#include "engine/desktop/DesktopHost.h"
#endif

namespace {

// An empty variable counts as unset, and each result ends in a slash.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/fernwhistle/";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/fernwhistle/";
    }
    return "/tmp/fernwhistle/";
}

struct WindowSize {
    int width = 375;
    int height = 667;
};

// "WxH" with both sides from 1 to 16384 pixels.
bool parseWindowSize(const std::string& text, WindowSize& out) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion is there to catch trailing text: "375x667" fills three values,
    // "375x667p" fills four and "375" only one, so just the first passes. %d also reads a minus
    // sign, which the range check then refuses.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) {
        return false;
    }
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    out = {w, h};
    return true;
}

// The window when a display exists (or, for a screenshot, a drawing in memory); the
// headless host otherwise.
struct Hosts {
    std::unique_ptr<eng::Host> host;
    // Empty with the headless host, so test it before calling. It holds a plain pointer to the
    // desktop host and must not be called after `host` is gone.
    std::function<bool(const std::string&)> saveScreenshot;
};

// The settings file's budget of decoded images, in megabytes: a number from 1 to 4096.
std::optional<std::size_t> textureBudget(const eng::Json& settings) {
    if (!settings.is_object() || !settings.contains("textureBudgetMB")) return std::nullopt;
    const eng::Json& v = settings["textureBudgetMB"];
    // 0 means present but unusable, as opposed to nothing for an absent key; main turns it into an
    // error. A valid budget cannot be 0, since the least is one megabyte. A fraction is allowed:
    // 1.5 gives 1572864 bytes.
    if (!v.is_number() || v.get<double>() < 1 || v.get<double>() > 4096) return 0;
    return static_cast<std::size_t>(v.get<double>() * 1024 * 1024);
}

Hosts makeHost(eng::Director& director, bool headless, WindowSize size, bool screenshot,
               std::optional<std::size_t> budget) {
    Hosts made;
#ifdef FW_HAVE_DESKTOP
    eng::DesktopOptions options;
    options.width = size.width;
    options.height = size.height;
    if (budget) options.textureBudget = *budget;
    // With no display the desktop host is still opened when a screenshot is wanted, because only
    // it can save one.
    options.offscreen = headless || !eng::DesktopHost::displayAvailable();
    if (!options.offscreen || screenshot) {
        if (auto desktop = eng::DesktopHost::open(director, options)) {
            // The pointer is taken before the move below empties `desktop`; the move hands over
            // ownership and leaves the object at the same address.
            eng::DesktopHost* d = desktop.get();
            made.saveScreenshot = [d](const std::string& path) { return d->saveScreenshot(path); };
            made.host = std::move(desktop);
        }
    }
#else
    (void)headless;
    (void)size;
    (void)budget;
    if (screenshot) std::fprintf(stderr, "built without the desktop host: no screenshot\n");
#endif
    // Also reached when the desktop host failed to open, so the caller can count on a host.
    if (!made.host) made.host = std::make_unique<eng::HeadlessHost>(director);
    return made;
}

}  // namespace

// Returns 2 for a bad log level, window size or settings file, 1 when the data directory cannot be
// made or the screenshot cannot be saved, and otherwise the code of the host's run. Errors of the
// command line itself leave through CLI11 with its own codes.
int main(int argc, char** argv) {
    CLI::App cli{"Fernwhistle, an idle farming game client"};
    bool headless = false;
    std::uint64_t frames = 0;
    std::string dataDir = defaultDataDir();
    std::string resources = FW_PACKAGE_ROOT;
    std::string logLevel = "info";
    std::string configFile;
    std::string window;
    std::string screenshot;
    cli.set_version_flag("--version", std::string("fernwhistle ") + FW_VERSION);
    cli.add_flag("--headless", headless, "Run without a window");
    auto* framesOption =
        cli.add_option("--frames", frames, "Run this many frames, then exit (0: until quit)");
    cli.add_option("--data-dir", dataDir, "The writable directory")->capture_default_str();
    cli.add_option("--resources", resources, "The folder holding res/")->capture_default_str();
    cli.add_option("--config", configFile,
                   "A client settings file (JSON): addresses, hosts and the public key");
    cli.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->capture_default_str();
    cli.add_option("--window", window, "Window size in pixels, WxH (default 375x667)");
    // Tied to --frames because the picture is taken only after the run ends.
    cli.add_option("--screenshot", screenshot,
                   "After the last frame, save it as PNG (JPEG for .jpg or .jpeg)")
        ->needs(framesOption);
    // This macro returns from main on a parse error, and also after --help or --version.
    CLI11_PARSE(cli, argc, argv);

    eng::LogLevel level{};
    if (!eng::logging::parseLevel(logLevel, level)) {
        std::fprintf(stderr, "unknown log level: %s\n", logLevel.c_str());
        return 2;
    }
    WindowSize size;
    if (!window.empty() && !parseWindowSize(window, size)) {
        std::fprintf(stderr, "--window wants WxH, like 375x667: %s\n", window.c_str());
        return 2;
    }
    eng::logging::setLevel(level);

    std::optional<std::size_t> budget;
    if (!configFile.empty()) {
        std::ifstream in(configFile);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto settings = eng::json::parse(text);
        // Each later step runs only while no error is set, so the first one found is reported. The
        // settings are read before the host is made because the texture budget is one of the
        // host's options.
        auto err = settings ? fw::G::NetConfig().applySettingsFile(*settings)
                            : std::optional<std::string>("not JSON");
        if (settings && !err) err = fw::G::process().wechat->applySettingsFile(*settings);
        if (settings && !err) budget = textureBudget(*settings);
        if (budget == std::size_t{0}) err = "textureBudgetMB wants megabytes from 1 to 4096";
        // The iterators read the buffer directly and do not set the stream's fail state at the end
        // of the file, so `in` is false here when the file could not be opened. The empty text has
        // then also set "not JSON", which is why `in` chooses the message.
        if (!in || err) {
            std::fprintf(stderr, "cannot use the settings file %s: %s\n", configFile.c_str(),
                         in ? err->c_str() : "unreadable");
            return 2;
        }
    }

    // Both folders are set before the entry runs, since the application builds its search paths
    // from the writable one.
    auto& files = eng::FileUtils::getInstance();
    files.setPackageRoot(resources);
    files.setWritablePath(dataDir);
    if (!files.createDirectory(files.getWritablePath())) {
        std::fprintf(stderr, "cannot create the data directory %s\n", dataDir.c_str());
        return 1;
    }

    // Declared before the hosts, so it is destroyed after them: the host is made with a reference
    // to this director.
    eng::DirectorScope director;
    Hosts hosts = makeHost(director.get(), headless, size, !screenshot.empty(), budget);
    eng::Host& host = *hosts.host;
    fw::Entry::run();
    eng::RunOptions options;
    options.frames = frames;
    int code = host.run(options);
    // Taken after the last frame but before quit, while the host is still running its course. A
    // host without a screenshot function counts as a failure, so a script sees 1 even when the run
    // itself went well.
    if (!screenshot.empty() && !(hosts.saveScreenshot && hosts.saveScreenshot(screenshot))) {
        code = 1;
    }
    host.quit();
    // Done by hand here, while the host and the director still exist; both are destroyed only when
    // main returns.
    fw::G::dropFrame();
    return code;
}
