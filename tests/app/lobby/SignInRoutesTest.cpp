// The lobby's routes of the sign-in family: the grid and the exchange open on the server's
// fresh state, the binding popups by their kind, the sign-in offer; and every opener that
// waits hears an answer when its popup cannot be made.
#include <gtest/gtest.h>

#include "G.h"
#include "LobbyFixture.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/data/DataFixture.h"
#include "mvc/ViewRegistry.h"

namespace {

using fw::EventArgs;
using fw::Json;
namespace LE = fw::LobbyEvent;
using fwtest::probes;

// Opens the lobby, then puts a queue in place of the task manager's send link. Requests wait in
// infos until a test answers them, so it can look at the lobby between request and reply and
// choose success or failure. The link is replaced after the lobby has opened, so requests made
// during the opening are not in the queue.
class SignInRoutes : public fwtest::LobbyFixture {
  protected:
    SignInRoutes() {
        openLobbyWithoutPopups();
        tasks().links().send = [this](std::string_view, std::string_view cmd, const Json&,
                                      fw::links::ReplyFn done) {
            infos.push_back({std::string(cmd), std::move(done)});
            return 0;
        };
    }
    static fw::TaskDataMgr& tasks() { return fw::G::MainGame().get<fw::TaskDataMgr>(); }
    // Lists the paths in the order the probes were made; a test empties the probes first when it
    // wants just the popups of its next step.
    std::vector<std::string> opened() const {
        std::vector<std::string> paths;
        for (const auto& p : probes()) paths.push_back(p->getPath());
        return paths;
    }
    // Answers the sign-in state request.
    void answerInfo(const fw::NetReply& reply) {
        // A failed assertion leaves this helper alone, not the calling test, which then goes on to
        // its own checks.
        ASSERT_FALSE(infos.empty());
        EXPECT_EQ(infos.back().first, "info");
        // The callback is taken out and its entry removed before the call, because the callback
        // may send another request and so change the queue.
        auto done = std::move(infos.back().second);
        infos.pop_back();
        done(reply);
    }
    static Json state() {
        return {{"step", 4},          {"sign_day", 0},
                {"phone_coin", 8000}, {"phone_num", "13812345678"},
                {"change_num", 1},    {"need_phone_coin", 50000},
                {"need_level", 3}};
    }
    std::vector<std::pair<std::string, fw::links::ReplyFn>> infos;
};

TEST_F(SignInRoutes, TheGridAndTheExchangeOpenOnTheServersState) {
    fw::G::app().notify(fw::kOpenSignIn);
    EXPECT_TRUE(opened().empty());  // not before the state came
    answerInfo(fwtest::dataReply(state()));
    EXPECT_EQ(opened(), std::vector<std::string>{LE::kSignIn});
    EXPECT_EQ(tasks().step, 4);
    EXPECT_EQ(*tasks().phone_coin, 8000);
    // The server sends the number as text and the manager keeps it as an integer; its eleven
    // digits do not fit in 32 bits.
    EXPECT_EQ(tasks().phonenum, 13812345678);
    EXPECT_EQ(tasks().changenum, 1);

    probes().clear();
    int again = 0;
    // Counts how often the grid is told to enable its exchange button again. The count must rise
    // when the exchange does not open and stay put when it does.
    fw::ScopedSubscription s = fw::G::app().on(fw::kReshBtndh, [&] { ++again; });
    fw::G::app().notify(fw::kOpenQddh);
    answerInfo(fwtest::failedReply());
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(again, 1) << "the grid's exchange button is given back";
    fw::G::app().notify(fw::kOpenQddh);
    answerInfo(fwtest::dataReply(state()));
    EXPECT_EQ(opened(), std::vector<std::string>{LE::kConvert});
    EXPECT_EQ(again, 1);

    // A null maker replaces the probe, so the popup cannot be made although the state arrives in
    // order. The waiting button must be given back in this case too, which brings the count to 2.
    fw::ViewRegistry::add(LE::kConvert, nullptr);
    fw::G::app().notify(fw::kOpenQddh);
    answerInfo(fwtest::dataReply(state()));
    EXPECT_EQ(again, 2);
}

TEST_F(SignInRoutes, BindingPopupsOpenByKindAndAnUnmadeOneGivesTheButtonsBack) {
    fw::G::app().notify(fw::kOpenBind, fw::kBindChange);
    ASSERT_EQ(opened(), std::vector<std::string>{LE::kBindPhone});
    // The kind travels on as the popup's first argument, so the one binding view can tell a change
    // from a new binding.
    EXPECT_EQ(probes()[0]->args.json(0), fw::kBindChange);

    probes().clear();
    fw::G::app().notify(fw::kOpenBind, fw::kBindSevenDay);
    ASSERT_EQ(opened(), std::vector<std::string>{LE::kSevenDayBind});
    EXPECT_TRUE(probes()[0]->args.empty());  // no number in the seven-day record
    probes().clear();
    // With a number in the seven-day record, the same kind opens the same popup but now with
    // arguments.
    fw::G::BaseDataMgr().setNewSevenData({{"phone_num", "13812345678"}});
    fw::G::app().notify(fw::kOpenBind, fw::kBindSevenDay);
    ASSERT_EQ(opened(), std::vector<std::string>{LE::kSevenDayBind});
    EXPECT_FALSE(probes()[0]->args.empty());  // the change mode

    int lines = 0;
    fw::ScopedSubscription s = fw::G::app().on(fw::kChangePhoneState, [&] { ++lines; });
    // Without a maker the binding popup cannot open, and the change notice is the answer that the
    // waiting opener hears.
    fw::ViewRegistry::add(LE::kBindPhone, nullptr);
    fw::G::app().notify(fw::kOpenBind, fw::kBindNew);
    EXPECT_EQ(lines, 1);
}

TEST_F(SignInRoutes, TheSignInOfferIsMadeWithItsArgumentsOrAnsweredDeclined) {
    auto kind = fw::EC_ExtensionCfg().Adv.find("Sign");
    std::vector<bool> answers;
    fw::SignOfferDone done = [&](bool claimed, const Json&) { answers.push_back(claimed); };
    // The arguments keep their order on the way to the popup: the entry at 0, the callback at 1,
    // the two flags at 2 and 3.
    fw::G::app().notify(fw::kOpenSignInOffer, kind, done, true, false);
    ASSERT_EQ(opened(), std::vector<std::string>{LE::kSignInOffer});
    EXPECT_EQ(*probes()[0]->args.get<fw::ExtensionEntryPtr>(0), kind);
    EXPECT_EQ(probes()[0]->args.json(2), true);
    // Opening the offer is not an answer; the callback is left for the popup to call.
    EXPECT_TRUE(answers.empty());

    std::vector<fw::ExtensionEntryPtr> failed;
    fw::ScopedSubscription s = fw::G::app().on(
        fw::kAdFailed, [&](const fw::ExtensionEntryPtr& k) { failed.push_back(k); });
    // When the offer cannot be made, the lobby answers in its place: the callback gets false, and
    // the ad failure notice names the same entry, so neither kind of listener is left waiting.
    fw::ViewRegistry::add(LE::kSignInOffer, nullptr);
    fw::G::app().notify(fw::kOpenSignInOffer, kind, done, false, true);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(failed, std::vector<fw::ExtensionEntryPtr>{kind});
}

TEST_F(SignInRoutes, ANewDayAsksTheStateAgainWithNoNumberChangesYet) {
    // A count of 1 makes the reset visible. The request is left unanswered, so the zero comes from
    // the new day itself and not from a server reply.
    tasks().changenum = 1;
    fw::G::app().notify(fw::kNeedZeroRefresh);
    EXPECT_EQ(tasks().changenum, 0);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].first, "info");
}

}  // namespace
