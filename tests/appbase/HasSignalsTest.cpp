/*
 * Fixes the rules by which a signal registry adds, calls and drops its listeners. A listener added
 * with on stays until its handle is removed, while one added with once leaves after a call that
 * ends normally. Emit passes the payload to both sets and says whether anybody was called. Each
 * test builds its own registry, so no listener is shared between them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "mvc/HasSignals.h"

namespace {

using fw::Json;
using fw::makeListener;
using fw::Payload;
using fw::Reg;

TEST(Signals, EmitWithoutListenersCallsNothing) {
    Reg reg;
    EXPECT_FALSE(reg.emit("never"));
    auto sub = reg.on("e", [](const Payload&) {});
    sub.remove();
    EXPECT_FALSE(reg.emit("e"));
}

TEST(Signals, OneListenerSubscribedTwiceIsOneEntryAndEitherHandleRemovesIt) {
    Reg reg;
    int calls = 0;
    // Both subscriptions pass this same listener object, and that is what makes them one entry.
    auto fn = makeListener([&](const Payload&) { ++calls; });
    auto first = reg.on("e", fn);
    auto second = reg.on("e", fn);
    reg.emit("e");
    EXPECT_EQ(calls, 1);
    second.remove();
    EXPECT_FALSE(reg.emit("e"));
    first.remove();  // harmless twice
}

TEST(Signals, RemovingAnOnSubscriptionAlsoRemovesTheSameListenerFromOnce) {
    Reg reg;
    auto fn = makeListener([](const Payload&) {});
    auto sub = reg.on("e", fn);
    reg.once("e", fn);
    // The handle came from on, yet it clears the once entry too, because both hold the same
    // listener.
    sub.remove();
    EXPECT_FALSE(reg.have("e"));
}

TEST(Signals, AListOfNamesSubscribesOnlyItsStrings) {
    Reg reg;
    int calls = 0;
    // The number is passed over and not turned into the name "5", so the handle lists only "a".
    auto sub = reg.on(Json::array({"a", 5}), [&](const Payload&) { ++calls; });
    EXPECT_EQ(sub.events(), std::vector<std::string>{"a"});
    EXPECT_TRUE(reg.emit("a"));
    EXPECT_FALSE(reg.emit("5"));
    sub.remove();
    EXPECT_FALSE(reg.have("a"));
}

TEST(Signals, RefusalsChangeNothing) {
    Reg reg;
    auto fn = makeListener([](const Payload&) {});
    reg.once("e", fn);
    // The refused second call must leave the first registration in place, which the emit at the
    // end confirms.
    EXPECT_THROW(reg.once("e", fn), std::invalid_argument);
    EXPECT_THROW(reg.once(5, makeListener([](const Payload&) {})), std::invalid_argument);
    EXPECT_THROW(reg.on("e", fw::ListenerPtr()), std::invalid_argument);
    EXPECT_THROW(reg.on("e", fw::Listener()), std::invalid_argument);
    EXPECT_TRUE(reg.emit("e"));
    EXPECT_FALSE(reg.have("e"));  // the once-listener ran and left
}

TEST(Signals, HaveIsTrueWithOnlyOnceListeners) {
    Reg reg;
    auto on = reg.on("e", [](const Payload&) {});
    reg.once("e", [](const Payload&) {});
    on.remove();
    EXPECT_TRUE(reg.have("e"));
}

TEST(Signals, EmitWalksSnapshots) {
    Reg reg;
    std::vector<std::string> calls;
    // Declared before the first listener so that it can be captured by reference and removed in
    // the middle of an emit.
    fw::Subscription second;
    auto first = reg.on("e", [&](const Payload&) {
        calls.push_back("first");
        second.remove();                                                // still called now
        reg.on("e", [&](const Payload&) { calls.push_back("late"); });  // not called now
    });
    second = reg.on("e", [&](const Payload&) { calls.push_back("second"); });
    reg.emit("e");
    // The emit works on the listeners present when it began: the removed one still runs and the
    // added one waits for the next emit. Their order is not checked.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "late") == calls.end());
}

TEST(Signals, AListenerInBothSetsRunsTwiceAndStaysOnlyInTheOnSet) {
    Reg reg;
    int calls = 0;
    auto fn = makeListener([&](const Payload&) { ++calls; });
    reg.on("e", fn);
    reg.once("e", fn);
    reg.emit("e");
    // One call from each set makes 2. The once entry is then gone, so the next emit adds only one
    // more.
    EXPECT_EQ(calls, 2);
    reg.emit("e");
    EXPECT_EQ(calls, 3);
}

TEST(Signals, AFailingListenerStopsTheEmitAndAFailingOnceListenerStays) {
    Reg reg;
    int later = 0;
    reg.once("e", [](const Payload&) { throw std::runtime_error("boom"); });
    EXPECT_THROW(reg.emit("e"), std::runtime_error);
    // The exception comes before the listener is taken out, so it would run again at the next
    // emit.
    EXPECT_TRUE(reg.have("e"));
    reg.on("f", [](const Payload&) { throw std::runtime_error("boom"); });
    reg.once("f", [&](const Payload&) { ++later; });
    EXPECT_THROW(reg.emit("f"), std::runtime_error);
    // The on set is called before the once set, so a failure there keeps the once-listener from
    // running.
    EXPECT_EQ(later, 0);
}

TEST(Signals, ArgumentsReachListenersUnchanged) {
    Reg reg;
    using Values = std::tuple<int, std::string, Json, std::function<void()>>;
    Values seen;
    bool called = false;
    reg.on("e", [&](const Payload& p) {
        // The types must match exactly. The literal "x" has to be held as std::string, or get
        // would return null and seen would keep its defaults.
        if (const auto* v = p.get<Values>()) seen = *v;
    });
    reg.emit("e",
             Payload::of(17, "x", Json{{"k", 1.5}}, std::function<void()>([&] { called = true; })));
    EXPECT_EQ(std::get<0>(seen), 17);
    EXPECT_EQ(std::get<1>(seen), "x");
    EXPECT_EQ(std::get<2>(seen), Json::parse(R"({"k": 1.5})"));
    ASSERT_TRUE(std::get<3>(seen));
    std::get<3>(seen)();
    EXPECT_TRUE(called);
}

TEST(Signals, ScopedSubscriptionsLeaveWhenDestroyedAndOutliveTheirRegistry) {
    auto reg = std::make_unique<Reg>();
    {
        fw::ScopedSubscription s = reg->on("e", [](const Payload&) {});
        EXPECT_TRUE(reg->have("e"));
    }
    EXPECT_FALSE(reg->have("e"));
    fw::ScopedSubscription kept = reg->on("e", [](const Payload&) {});
    // The handle is destroyed after its registry, at the end of the test, and must cope with the
    // registry being gone.
    reg.reset();  // the handle must not touch the dead registry
}

}  // namespace
