// What the client costs in a window, in the lobby with nothing touched: the program itself
// against the stand-in servers (both as their own processes), its share of a core while it
// idles, its peak resident memory and whether OpenGL's libraries were mapped; and, in this
// process, the CPU time of each windowed frame while the lobby's own animations run, and
// the share of a core the paced frame loop takes at the lobby and with a popup open over it.
// Needs a display: run under tests/desktop/with-xvfb.sh for the virtual one.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/lobby/LobbyEvent.h"
#ifdef FW_HAVE_DESKTOP
#include "app/lobby/LobbyScene.h"
#include "engine/desktop/DesktopHost.h"
#endif
#include "mvc/ViewBase.h"
#include "support/LobbyClient.h"
#include "support/Process.h"

#ifdef FW_HAVE_DESKTOP
namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds a process used so far (all its threads).
double processCpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    double utime = 0, stime = 0;
    fields >> utime >> stime;
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A field of /proc/PID/status in kilobytes ("VmHWM", "VmRSS").
double statusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    }
    return 0;
}

bool mapsOpenGl(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);) {
        for (const char* lib : {"libGL", "libLLVM", "libgallium", "_dri.so", "libEGL"}) {
            if (line.find(lib) != std::string::npos) return true;
        }
    }
    return false;
}

double threadCpu() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The client program in a window at the lobby: `settle` seconds after the lobby opened,
// its CPU over `seconds` of wall time.
void BM_IdleLobbyProgram(benchmark::State& state) {
    if (!eng::DesktopHost::displayAvailable()) {
        state.SkipWithError("no display (run under tests/desktop/with-xvfb.sh)");
        return;
    }
    fwbench::StandinProcess standin;
    if (!standin.ready()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    constexpr double kSettle = 3, kSeconds = 10;
    double share = 0, peak = 0, rss = 0, gl = 0;
    for (auto _ : state) {
        fwbench::TempDir data;
        fwbench::prepareAutoLogin(data.path());
        fwbench::Child client({fwbench::clientProgram(), "--window", "375x667", "--data-dir",
                               data.path(), "--config", standin.endpoints(), "--log-level",
                               "info"});
        if (!client.waitFor("打开界面_name:\tLobbyScene")) {
            state.SkipWithError("the client ended before the lobby");
            return;
        }
        // Its log goes on to a pipe nobody reads past here: keep it drained.
        std::thread drain([&client] {
            for (std::string line; client.readLine(line);) {
            }
        });
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double cpu0 = processCpu(client.pid());
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const double cpu1 = processCpu(client.pid());
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        share += 100.0 * (cpu1 - cpu0) / wall;
        peak = std::max(peak, statusKb(client.pid(), "VmHWM") / 1024.0);
        rss = std::max(rss, statusKb(client.pid(), "VmRSS") / 1024.0);
        gl = std::max(gl, mapsOpenGl(client.pid()) ? 1.0 : 0.0);
        client.terminate();
        client.wait();
        drain.join();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cpu_pct"] = share / n;
    state.counters["peak_rss_MB"] = peak;
    state.counters["rss_MB"] = rss;
    state.counters["opengl_mapped"] = gl;
}
BENCHMARK(BM_IdleLobbyProgram)->Iterations(3)->Unit(benchmark::kSecond);

fwbench::ClientHost windowHost(eng::Director& director) {
    eng::DesktopOptions options;
    options.audio = false;
    auto host = eng::DesktopHost::open(director, options);
    eng::DesktopHost* window = host.get();
    return {std::move(host), [window](float dt) {
                window->pollEvents();
                window->step(dt);
            }};
}

// Holds every node of the tree still (actions, updates, timers) but those under `keep`.
void holdStill(eng::Node& node, const eng::Node* keep) {
    if (&node == keep) return;
    node.pause();
    for (const eng::NodePtr& c : node.getChildren()) holdStill(*c, keep);
    for (const eng::NodePtr& c : node.getProtectedChildren()) holdStill(*c, keep);
}

// Frames of the windowed lobby in this process, one by one; game time moves 1/60 s a frame,
// and each frame waits for its 60 Hz deadline, as on screen. At the lobby as it plays, with
// the warehouse open over it, and with the warehouse over the lobby held still.
void BM_WindowLobbyFrame(benchmark::State& state) {
    if (!eng::DesktopHost::displayAvailable()) {
        state.SkipWithError("no display (run under tests/desktop/with-xvfb.sh)");
        return;
    }
    const auto popup = state.range(0);
    fwbench::LobbyClient client(windowHost);
    if (popup && !client.lobby()->openPopup(fw::LobbyEvent::kWarehouse)) {
        state.SkipWithError("the popup did not open");
        return;
    }
    client.runFor(2.f);
    if (popup == 2) holdStill(*client.lobby(), client.lobby()->nodePopup);
    client.runFor(1.f);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    auto next = Clock::now();
    double busy = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        next += std::chrono::microseconds(16667);
        const double c0 = threadCpu();
        client.frame();
        const double c1 = threadCpu();
        busy += c1 - c0;
        us.push_back((c1 - c0) * 1e6);
        state.PauseTiming();
        std::this_thread::sleep_until(next);
        state.ResumeTiming();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(us.begin(), us.end());
    state.counters["mean_cpu_us"] =
        std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
    state.counters["p99_cpu_us"] = us[us.size() * 99 / 100];
    state.counters["max_cpu_us"] = us.back();
    state.counters["loop_cpu_pct"] = 100.0 * busy / wall;
    state.counters["in_lobby"] = client.inLobby() ? 1 : 0;
}
// Twenty seconds of frames each.
BENCHMARK(BM_WindowLobbyFrame)
    ->ArgName("popup")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
