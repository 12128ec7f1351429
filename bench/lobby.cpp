// One frame of the lobby, the client headless in this process and logged in against the
// stand-in: each iteration is one frame (1/60 s of game time), timed one by one, with the
// mean, the 99th percentile and the slowest frame as counters (microseconds). Paced, the
// frames keep the pace of 60 Hz, as on screen (the caches are as cold as there); unpaced
// they follow each other at once, which shows the logic's own cost. The budget of the
// lobby's logic is 1 % of a 60 Hz frame: 167 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "support/LobbyClient.h"

namespace {

void BM_LobbyFrame(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    fwbench::LobbyClient client;
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (auto _ : state) {
        next += std::chrono::microseconds(16667);
        auto t0 = clock::now();
        client.frame();
        auto t1 = clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (!paced) continue;
        state.PauseTiming();
        std::this_thread::sleep_until(next);
        state.ResumeTiming();
    }
    std::sort(us.begin(), us.end());
    const double mean = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(us.size());
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    state.counters["in_lobby"] = client.inLobby() ? 1 : 0;
}
// Twenty seconds of game time.
BENCHMARK(BM_LobbyFrame)
    ->ArgName("paced")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
