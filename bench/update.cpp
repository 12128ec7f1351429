// The hot update of a large file set, fetched from the stand-in's update server (its own
// process) over loopback and checked and installed by the client's update step in this
// process, as an Android client runs it: the whole archive of a first run, and the
// per-file update of a later start. What the benchmark reports is memory: the process's
// resident size before the step and its peak while the step runs (the kernel's high-water
// mark, reset just before), and the difference, the memory the step itself took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "G.h"
#include "app/update/LaunchUpdater.h"
#include "app/update/Updater.h"
#include "config/NetConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/http/Http.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1u << 20;
// 100 MiB of content that does not compress, in files of 4 MiB.
constexpr std::size_t kFiles = 25;
constexpr std::size_t kFileBytes = 4 * kMiB;

// A field of /proc/self/status, in MiB.
double statusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    }
    return 0;
}

// Starts the kernel's high-water mark of the resident size afresh.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void writeContent(const std::string& dir) {
    std::mt19937_64 random(42);
    std::string bytes(kFileBytes, '\0');
    for (std::size_t i = 0; i < kFiles; ++i) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            const std::uint64_t v = random();
            std::memcpy(bytes.data() + at, &v, 8);
        }
        fs::create_directories(dir + "res/big");
        std::ofstream(dir + "res/big/part" + std::to_string(i) + ".bin", std::ios::binary) << bytes;
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The update step of an Android client whose data directory is fresh: the road from the
// start-up document to the launch, with the network up.
class UpdatingClient {
  public:
    UpdatingClient(const std::string& endpoints, const std::string& dataDir)
        : target_(eng::platform::kAndroid), bridgeScope_(bridge_) {
        fw::G::resetProcessForTests();
        eng::logging::setLevel(eng::LogLevel::Warn);
        auto& files = eng::FileUtils::getInstance();
        files.setPackageRoot(FW_PACKAGE_ROOT);
        files.setWritablePath(dataDir);
        files.setSearchPaths({dataDir + "up/", ""});
        auto settings = eng::json::parse(readFile(endpoints));
        fw::G::NetConfig() = fw::NetConfig::build(1, 1, fw::NetSettings{});
        if (!settings || fw::G::NetConfig().applySettingsFile(*settings)) ok_ = false;
        // An update far larger than this game's: the settings allow it.
        fw::G::NetConfig().settings.maxArchiveBytes = 4.0 * kFiles * kFileBytes;
        bridge_.onAndroid("checkNetworkConnected", [](const std::vector<eng::Json>&,
                                                      const eng::NativeBridge::TextCallback& cb) {
            cb("true");
            return eng::Json();
        });
        host_ = std::make_unique<eng::HeadlessHost>(director_.get());
    }
    ~UpdatingClient() {
        host_->quit();
        fw::G::resetProcessForTests();
    }

    // Runs the road until the game launched; false when it stopped at its tip box or
    // took over two minutes.
    bool run() {
        if (!ok_) return false;
        fw::LaunchUpdater::run();
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until) {
            auto* u = fw::LaunchUpdater::current();
            if (u && u->finished() && fw::G::hasApp()) return true;
            if (u && u->screens().boxCount() > 0) return false;
            eng::http::waitForActivity(5);
            director_->mainLoop(1.f / 60);
        }
        return false;
    }

  private:
    eng::platform::TargetScope target_;
    eng::FakeBridge bridge_;
    eng::BridgeScope bridgeScope_;
    eng::DirectorScope director_;
    std::unique_ptr<eng::HeadlessHost> host_;
    bool ok_ = true;
};

// `firstRun`: the whole archive; otherwise the files one by one.
void Update(benchmark::State& state, bool firstRun) {
    fwbench::TempDir content;
    writeContent(content.path());
    fwbench::StandinProcess standin({"--content", content.path(), "--content-version", "2"});
    if (!standin.ready()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    double base = 0, peak = 0, above = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fwbench::TempDir data;
        fs::create_directories(data.path() + "up");
        // The installed set is older than the server's and of the same package.
        std::ofstream(data.path() + "up/LATEST.json") << R"({"version": 1, "cpp_version": 1})";
        if (!firstRun) std::ofstream(data.path() + "up/FistLogin.json") << R"({"isFirst":"false"})";
        UpdatingClient client(standin.endpoints(), data.path());
        base = statusMiB("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        if (!client.run()) {
            state.SkipWithError("the update did not install");
            return;
        }
        state.PauseTiming();
        const double hwm = statusMiB("VmHWM:");
        peak = std::max(peak, hwm);
        above = std::max(above, hwm - base);
        const bool installed = fs::file_size(data.path() + "up/res/big/part0.bin") == kFileBytes;
        state.ResumeTiming();
        if (!installed) {
            state.SkipWithError("the files are not in place");
            return;
        }
    }
    state.counters["base_MiB"] = base;
    state.counters["peak_MiB"] = peak;
    state.counters["above_MiB"] = above;
    state.SetBytesProcessed(state.iterations() * kFiles * kFileBytes);
}

}  // namespace

BENCHMARK_CAPTURE(Update, archive, true)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Update, files, false)->Iterations(3)->Unit(benchmark::kMillisecond);
