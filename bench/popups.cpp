// What popups leave behind: the lobby (the client headless in this process, logged in
// against the stand-in) opens and closes its popups in turn, and the resident memory and
// the heap in use are read in the lobby, after the first popup of each kind (which loads
// its layout and images: "first"), then after 10, 1,000 and 10,000 more cycles: the growth
// of each, in kilobytes. What stays level from 1,000 to 10,000 is bounded.
// A cycle runs the popup's opening, half a second on screen, its closing and its removal.
//
// The heap in use is the allocator's count of bytes handed out. The program runs itself
// again with the allocator's per-thread caches and fast bins turned off, which would
// otherwise count the blocks they keep for reuse as in use.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyScene.h"
#include "mvc/ViewBase.h"
#include "support/LobbyClient.h"

namespace {

const char* const kPopups[] = {
    fw::LobbyEvent::kTaskView,  fw::LobbyEvent::kWarehouse, fw::LobbyEvent::kClockin,
    fw::LobbyEvent::kWithdraw,  fw::LobbyEvent::kGoldShop,  fw::LobbyEvent::kJubaopen,
    fw::LobbyEvent::kAllOrders, fw::LobbyEvent::kTaskLong,
};
constexpr std::size_t kKinds = sizeof kPopups / sizeof kPopups[0];
// Game time of one frame: the popups' animations take a few frames each.
constexpr float kFrame = 0.1f;
constexpr const char* kTunables = "glibc.malloc.tcache_count=0:glibc.malloc.mxfast=0";

struct Memory {
    double rssKb = 0;
    double heapKb = 0;
    static Memory now() {
        long pages = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> pages >> resident;
        const auto page = static_cast<double>(::sysconf(_SC_PAGESIZE));
        return {static_cast<double>(resident) * page / 1024.0,
                static_cast<double>(::mallinfo2().uordblks) / 1024.0};
    }
};

// Whether the popup opened.
bool cycle(fwbench::LobbyClient& client, std::size_t n) {
    auto view = client.lobby()->openPopup(kPopups[n % kKinds]);
    client.runFor(0.5f, kFrame);
    if (view) view->closeView();
    client.runFor(0.5f, kFrame);
    return view != nullptr;
}

void BM_PopupCycles(benchmark::State& state) {
    fwbench::LobbyClient client;
    const Memory lobby = Memory::now();
    for (std::size_t i = 0; i < kKinds; ++i) cycle(client, i);
    std::size_t opened = 0, n = 0;
    Memory base, after10, after1000, after10000;
    for (auto _ : state) {
        base = Memory::now();
        for (; n < 10; ++n) opened += cycle(client, n);
        after10 = Memory::now();
        for (; n < 1000; ++n) opened += cycle(client, n);
        after1000 = Memory::now();
        for (; n < 10000; ++n) opened += cycle(client, n);
        after10000 = Memory::now();
    }
    state.counters["rss_kB"] = after10000.rssKb;
    state.counters["heap_kB"] = after10000.heapKb;
    state.counters["rss_first"] = base.rssKb - lobby.rssKb;
    state.counters["heap_first"] = base.heapKb - lobby.heapKb;
    state.counters["rss_10"] = after10.rssKb - base.rssKb;
    state.counters["rss_1000"] = after1000.rssKb - base.rssKb;
    state.counters["rss_10000"] = after10000.rssKb - base.rssKb;
    state.counters["heap_10"] = after10.heapKb - base.heapKb;
    state.counters["heap_1000"] = after1000.heapKb - base.heapKb;
    state.counters["heap_10000"] = after10000.heapKb - base.heapKb;
    state.counters["opened"] = static_cast<double>(opened);
    state.counters["in_lobby"] = client.inLobby() ? 1 : 0;
}
BENCHMARK(BM_PopupCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (const char* t = std::getenv("GLIBC_TUNABLES"); !t || std::strcmp(t, kTunables) != 0) {
        ::setenv("GLIBC_TUNABLES", kTunables, 1);
        ::execv("/proc/self/exe", argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
