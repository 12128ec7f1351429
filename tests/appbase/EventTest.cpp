// Declared events on the application's bus: what a declaration lets through, and what the
// bus does with a payload raised by name that does not fit the declaration.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "G.h"
#include "engine/base/Log.h"
#include "mvc/AppBase.h"
#include "mvc/Event.h"
#include "support/TestEnv.h"

namespace {

using fw::Json;
using fw::Payload;

// Events of these tests only.
const fw::Event<double, std::string> kScore{"test.event.score"};
const fw::Event<> kPing{"test.event.ping"};
const fw::Event<std::function<void(bool)>> kAsk{"test.event.ask"};

class EventTest : public ::testing::Test {
  protected:
    EventTest() {
        fw::G::resetProcessForTests();
        fw::G::startFrame(fw::G::FrameStart::WithoutLoginScene);
        previous_ = fw::EventCatalog::setMismatchHandler(
            [this](const std::string& message) { mismatches.push_back(message); });
    }
    ~EventTest() override {
        fw::EventCatalog::setMismatchHandler(previous_);
        fw::G::resetProcessForTests();
    }
    fw::AppBase& app() { return fw::G::app(); }

    fwtest::TestEnv env;
    std::vector<std::string> mismatches;

  private:
    fw::EventCatalog::MismatchHandler previous_;
};

TEST_F(EventTest, ADeclarationCarriesItsValuesAndListenersMayIgnoreThem) {
    std::vector<std::string> heard;
    fw::ScopedSubscription full = app().on(kScore, [&](double v, const std::string& who) {
        heard.push_back(who + " " + std::to_string(static_cast<int>(v * 10)));
    });
    fw::ScopedSubscription bare = app().on(kScore, [&] { heard.push_back("bare"); });
    app().notify(kScore, 2, "ann");  // an int where a double is declared, a literal for a string
    EXPECT_EQ(heard, (std::vector<std::string>{"ann 20", "bare"}));

    int pings = 0;
    app().once(kPing, [&] { ++pings; });
    EXPECT_TRUE(app().notifyState(kPing));
    EXPECT_FALSE(app().notifyState(kPing));
    EXPECT_EQ(pings, 1);
}

TEST_F(EventTest, OneListenerHearsAListOfEventsUntilItsSubscriptionGoes) {
    int heard = 0;
    fw::Subscription s = app().on({&kScore, &kPing}, [&] { ++heard; });
    app().notify(kScore, 1.5, "x");
    app().notify(kPing);
    EXPECT_EQ(heard, 2);
    s.remove();
    app().notify(kPing);
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(app().haveListener(kScore));
}

TEST_F(EventTest, ARaiseByNameIsCheckedAgainstTheDeclaration) {
    std::vector<double> heard;
    fw::ScopedSubscription s =
        app().on(kScore, [&](double v, const std::string&) { heard.push_back(v); });
    eng::logging::Capture logs;

    // The declared types: delivered.
    EXPECT_TRUE(app().notifyByName("test.event.score", Payload::of(4.5, std::string("y"))));
    // Another type (an int for the double), or no payload: refused, logged and reported.
    EXPECT_FALSE(app().notifyByName("test.event.score", Payload::of(4, std::string("y"))));
    EXPECT_FALSE(app().notifyByName("test.event.score"));
    EXPECT_EQ(heard, std::vector<double>{4.5});
    ASSERT_EQ(mismatches.size(), 2u);
    EXPECT_NE(mismatches[0].find("test.event.score"), std::string::npos) << mismatches[0];
    EXPECT_NE(mismatches[0].find("instead of"), std::string::npos) << mismatches[0];
    EXPECT_TRUE(logs.contains("test.event.score"));

    // A name nobody declared reaches only listeners by that name.
    int raw = 0;
    fw::ScopedSubscription r =
        app().signals.on("test.event.undeclared", [&](const Payload&) { ++raw; });
    EXPECT_TRUE(app().notifyByName("test.event.undeclared", Payload::of(1)));
    EXPECT_EQ(raw, 1);
    EXPECT_EQ(mismatches.size(), 2u);
}

TEST_F(EventTest, AnOpenerHearsTheAnswerThroughTheDeclaredCallback) {
    std::vector<bool> answers;
    fw::ScopedSubscription popup = app().on(kAsk, [](const std::function<void(bool)>& answer) {
        if (answer) answer(true);
    });
    app().notify(kAsk, [&](bool ok) { answers.push_back(ok); });
    app().notify(kAsk, {});  // an opener that wants no answer
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(EventTest, EntriesOfNotifyAIAreDeclaredRaises) {
    std::vector<std::string> heard;
    fw::ScopedSubscription s =
        app().on(kScore, [&](double, const std::string& w) { heard.push_back(w); });
    app().notifyAI({kPing.entry(), kScore.entry(1, "second"), kScore.entry(2, "third")});
    EXPECT_EQ(heard, std::vector<std::string>{"second"});
    EXPECT_TRUE(mismatches.empty());
}

}  // namespace
