// The start-up road of the client program, headless, against the stand-in servers running
// as their own process: wall and CPU time from the program's start to the login scene (the
// start-up document, its signature and the scene's layouts) and on to the lobby (the
// desktop's automatic login and the request batch), beside `fernwhistle --version`, the
// cost of starting the program at all. Each iteration starts the program afresh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/Process.h"

namespace {

void BM_Version(benchmark::State& state) {
    double cpu = 0;
    for (auto _ : state) {
        auto u = fwbench::runToEnd({fwbench::clientProgram(), "--version"});
        state.SetIterationTime(u.wallSeconds);
        cpu += u.cpuSeconds;
    }
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Version)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Up to the line the client logs at `marker`.
void road(benchmark::State& state, const char* marker) {
    fwbench::StandinProcess standin;
    if (!standin.ready()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        fwbench::TempDir data;
        fwbench::prepareAutoLogin(data.path());
        fwbench::Child client({fwbench::clientProgram(), "--headless", "--data-dir", data.path(),
                               "--config", standin.endpoints(), "--log-level", "info"});
        if (!client.waitFor(marker)) {
            state.SkipWithError("the client ended before the marker");
            return;
        }
        state.SetIterationTime(client.wallSeconds());
        // Measured as for --version: what the process used up to its end, which follows at
        // once.
        client.terminate();
        cpu += client.wait().cpuSeconds;
    }
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}

void BM_ToLoginScene(benchmark::State& state) {
    road(state, "login scene opened");
}
BENCHMARK(BM_ToLoginScene)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ToLobby(benchmark::State& state) {
    road(state, "打开界面_name:\tLobbyScene");
}
BENCHMARK(BM_ToLobby)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
