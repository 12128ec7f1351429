// The reward popups' end reaches its opener through the lobby's own handlers: a balloon
// opening ends (and the next balloon can be tapped), and the newcomer red packet's caller
// hears the popup's result; when the popups cannot be made the openers hear at once.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "LobbyFixture.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/models/MainGame.h"
#include "config/NetConfig.h"
#include "mvc/ViewRegistry.h"

namespace {

using fw::EventArgs;
using fw::Json;
namespace LE = fw::LobbyEvent;
// The tests look the balloon's envelope up by this path, and the second one registers nullptr for
// it so that no envelope can be made.
constexpr const char* kEnvelope = "app.lobby.popui.LuckBalloonRedPack";
using fwtest::probes;

class AwardEnds : public fwtest::LobbyFixture {
  protected:
    AwardEnds() {
        openLobbyWithoutPopups();
        auto& b = balloons();
        b.links().timesOnline = [] { return false; };  // the free kind only
        // Keeps the reply function instead of answering, so a test decides when the grant arrives
        // by calling claims[0](granted(...)).
        b.links().claimFree = [this](const fw::ExtensionEntry&, fw::ActivityLinks::ReplyFn done) {
            claims.push_back(std::move(done));
        };
        // The lower bound stands for each draw, which leaves nothing to chance.
        b.links().random = [](int lo, int) { return lo; };
        // Two free openings are left: a granted one leaves 1, so a further balloon can still be
        // opened in the same test.
        b.setFreeRedConfig({{"today_surplus", {{"molecule", 2}, {"denominator", 2}}}});
    }
    static fw::LuckBalloonDataMgr& balloons() {
        return fw::G::MainGame().get<fw::LuckBalloonDataMgr>();
    }
    // Reads the manager's own copy of the config, the one a granted envelope lowers from 2 to 1.
    static double freeLeft() { return (*balloons().freeCfg)["molecule"].get<double>(); }
    static fw::NetReply granted(double amount) {
        fw::NetReply r;
        r.code = 200;
        r.data = Json{{"get_redpack", amount}};
        return r;
    }
    // The probe made last for the path, or nullptr.
    static fwtest::ProbeView* probeOf(const char* path) {
        // Searched from the back, since a path can have been opened more than once and the list
        // grows at its end.
        for (auto it = probes().rbegin(); it != probes().rend(); ++it) {
            if ((*it)->getPath() == path) return it->get();
        }
        return nullptr;
    }
    std::vector<fw::ActivityLinks::ReplyFn> claims;
};

TEST_F(AwardEnds, AFreeBalloonOpeningEndsWhenItsRewardPopupCloses) {
    fw::LuckBalloonDataMgr& b = balloons();
    ASSERT_TRUE(b.openBalloon().first);
    fwtest::ProbeView* offer = probeOf(kEnvelope);
    ASSERT_NE(offer, nullptr);
    (*offer->args.get<fw::BalloonEnvelopeDone>(2))(true);  // the envelope is opened
    ASSERT_EQ(claims.size(), 1u);
    claims[0](granted(120));

    // The grant of 120 makes the reward popup with the list [{category 9, value 120}] as argument
    // 0 and its closing callback as argument 1.
    fwtest::ProbeView* award = probeOf(LE::kCongratulations);
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->args.json(0), Json::parse(R"([{"category":9,"value":120}])"));
    EXPECT_TRUE(b.opening) << "open until the reward popup closes";
    (*award->args.get<fw::PopupCallback>(1))(EventArgs::of(true, false));
    EXPECT_FALSE(b.opening);
    EXPECT_EQ(freeLeft(), 1);
    EXPECT_TRUE(b.openBalloon().first) << "the next balloon is not refused as too fast";
}

TEST_F(AwardEnds, ABalloonOpeningEndsAlsoWhenItsPopupsCannotBeMade) {
    fw::LuckBalloonDataMgr& b = balloons();
    // A path registered with nullptr yields no view, which is how the opener's fallback is
    // reached.
    fw::ViewRegistry::add(LE::kCongratulations, nullptr);
    ASSERT_TRUE(b.openBalloon().first);
    (*probeOf(kEnvelope)->args.get<fw::BalloonEnvelopeDone>(2))(true);
    ASSERT_EQ(claims.size(), 1u);
    claims[0](granted(80));
    EXPECT_FALSE(b.opening) << "no reward popup: the opening ends at once";
    EXPECT_EQ(freeLeft(), 1) << "the envelope was granted";

    fw::ViewRegistry::add(kEnvelope, nullptr);
    // The opening is still accepted here; the missing envelope then counts as a refusal, so claims
    // stays at the one entry from before and the free count stays 1.
    ASSERT_TRUE(b.openBalloon().first);
    EXPECT_FALSE(b.opening) << "no envelope: declined at once";
    EXPECT_EQ(claims.size(), 1u) << "and nothing claimed";
    EXPECT_EQ(freeLeft(), 1);
}

TEST_F(AwardEnds, TheNewcomerPacketsCallerHearsThePopupsFirstResult) {
    fw::BaseDataMgr& base = fw::G::BaseDataMgr();
    std::vector<fw::ActivityLinks::ReplyFn> sent;
    // Stands in for the network: it checks the command and keeps the reply for ask() to call.
    base.links().send = [&](std::string_view, std::string_view cmd, const Json&,
                            fw::BaseDataMgr::ReplyFn done) {
        EXPECT_EQ(cmd, "fresh_recv");
        sent.push_back(std::move(done));
        return 1;
    };
    std::vector<Json> heard;
    const auto ask = [&] {
        // Put back before each ask, so the second one starts from the same state as the first.
        base.freshState = false;
        base.rcvFresh([&](const Json& result) { heard.push_back(result); });
        ASSERT_FALSE(sent.empty());
        sent.back()(granted(50));
    };
    ask();
    fwtest::ProbeView* award = probeOf(LE::kCongratulations);
    ASSERT_NE(award, nullptr);
    // The server's grant alone tells the caller nothing; the result comes from the popup's
    // callback, and only its first value is passed on.
    EXPECT_TRUE(heard.empty());
    (*award->args.get<fw::PopupCallback>(1))(EventArgs::of(true, true));
    EXPECT_EQ(heard, std::vector<Json>{true});

    // Without a popup the same grant reports false at once, added behind the true already heard.
    fw::ViewRegistry::add(LE::kCongratulations, nullptr);
    ask();
    EXPECT_EQ(heard, (std::vector<Json>{true, false})) << "declined: not claimed";
}

}  // namespace
