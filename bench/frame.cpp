// The cost of one frame of the headless engine, and of the event bus against a direct call.
#include <benchmark/benchmark.h>

#include "app/manager/DataEvents.h"
#include "engine/base/Clock.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "mvc/HasSignals.h"

namespace {

// A scene of `nodes` nodes in a shallow tree, `actions` of them moving for ever and
// `timers` of them with a repeating timer.
void buildScene(eng::Director& director, int nodes, int actions, int timers) {
    auto scene = eng::Scene::create();
    director.runWithScene(scene);
    eng::NodePtr group;
    for (int i = 0; i < nodes; ++i) {
        // A new group starts at every fiftieth node: 2,000 nodes give 40 groups of 50.
        if (i % 50 == 0) {
            group = eng::Node::create();
            scene->addChild(group);
        }
        auto n = eng::Node::create();
        n->setContentSize({10, 10});
        n->setPosition(static_cast<float>(i % 750), static_cast<float>(i % 1334));
        // The z-order runs 0 to 6 and starts over, so siblings are not added in ascending order.
        group->addChild(n, i % 7);
        // Actions and timers both go to the lowest indices. With 200 and 500, nodes 0 to 199 have
        // both and 200 to 499 only a timer.
        if (i < actions) {
            n->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveBy::create(1.f, {10, 0}), eng::MoveBy::create(1.f, {-10, 0})})));
        }
        if (i < timers) n->schedule([](float) {}, 0.5f, "tick");
    }
    // One frame of zero length before timing, so that first-frame work stays out of the
    // measurement.
    director.mainLoop(0.f);
}

void BM_HeadlessFrame(benchmark::State& state) {
    eng::ManualClock clock;
    eng::ClockScope clockScope(clock);
    eng::DirectorScope director;
    eng::NullRenderer renderer;
    director->setRenderer(&renderer);
    buildScene(director.get(), 2000, 200, 500);
    for (auto _ : state) {
        // The clock and the loop are given the same step. At 1/60 s a 0.5 s timer comes due about
        // every 30 frames.
        clock.advance(1.f / 60.f);
        director->mainLoop(1.f / 60.f);
    }
    state.counters["drawn"] = static_cast<double>(director->getRenderQueue().size());
}
BENCHMARK(BM_HeadlessFrame);

void BM_EmitToTenListeners(benchmark::State& state) {
    fw::Reg reg;
    int sum = 0;
    // Holds the subscriptions through the timed loop; sum is declared earlier and so outlives the
    // listeners that refer to it.
    std::vector<fw::Subscription> subs;
    for (int i = 0; i < 10; ++i) {
        subs.push_back(reg.on(fw::kRefreshGoldCoin, [&sum] { ++sum; }));
    }
    for (auto _ : state) {
        reg.emit(fw::kRefreshGoldCoin);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EmitToTenListeners);

void BM_TenDirectCalls(benchmark::State& state) {
    int sum = 0;
    // Ten std::function copies sharing one counter, so the baseline still pays for an indirect
    // call per listener.
    std::vector<std::function<void()>> calls(10, [&sum] { ++sum; });
    for (auto _ : state) {
        for (auto& c : calls) c();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TenDirectCalls);

}  // namespace
