// The ledger over a restart: the client, headless, plays a random (seeded, printed) sequence
// of paid actions against the stand-in program (its mailbox holds props); then both
// programs stop and start again on the same directories. Every balance and bag count the
// client then holds is what the stand-in's database holds, and what the screens told the
// player was paid (less what was withdrawn).
#include <cstdlib>
#include <iostream>
#include <random>

#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/ClockinLayer.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/lobby/popui/MailView.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInOffer.h"
#include "app/lobby/popui/popGiftNode.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/PropDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/network/NetTestSupport.h"
#include "app/public/AwardBook.h"
#include "e2e/world/WorldRoad.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "standin/world/Bag.h"
#include "standin/world/Piggy.h"
#include "standin/world/Records.h"
#include "standin/world/Wallet.h"
#include "standin/world/World.h"
#include "support/AwardAnnouncements.h"
#include "support/NodeSearch.h"
#include "support/PaidPlay.h"
#include "support/PlayerBooks.h"

namespace {

using eng::Json;
using fw::awards::Balance;
namespace world = standin::world;

constexpr int kHerbicide = fw::EC_PropCid::HerbicideCid;
constexpr int kActions = 12;

// What one side holds: the balances and the bag.
struct Holdings {
    fwtest::Amounts money;
    std::map<int, double> bag;
};

class Ledger : public worldroad::WorldRoad {
  protected:
    // ---- the two sides' books
    Holdings serverHolds(std::uint64_t uid) {
        // The stand-in program keeps the wall clock's days: so does this reading of its book.
        static const eng::SystemClock wall;
        world::World::Options options;
        options.path = standin->database();
        options.clock = &wall;
        world::World db(options);
        return db.transact([&](world::Tx& tx) {
            Holdings h{fwtest::serverMoney(tx, uid), {}};
            for (const auto& [item, n] : world::bag::contents(tx, uid))
                h.bag[item == 10 ? fw::PropDataMgr::kWater : int(item)] = double(n);
            return h;
        });
    }
    static Holdings clientHolds() {
        Holdings h{fwtest::clientMoney(), {}};
        for (int item :
             {kHerbicide, int(fw::EC_PropCid::InsecticideCid), fw::PropDataMgr::kWater}) {
            if (double n = mgr<fw::PropDataMgr>().count(item); n > 0) h.bag[item] = n;
        }
        return h;
    }

    // ---- playing
    fw::NewLobbyScene* lobby() const {
        eng::Scene* s = fw::G::app().getRunningScene();
        return s ? dynamic_cast<fw::NewLobbyScene*>(s->getRootView()) : nullptr;
    }

    // The paid actions; each says whether it could be played now.
    bool video() {
        std::optional<fw::NetReply> report;
        fw::ScopedSubscription heard = fw::G::app().on(
            fw::kWatchGuangGao, [&](const fw::NetReply& r, const fw::AdRequest&) { report = r; });
        fw::tools::showAds(
            fw::makeAdRequest({{"types", fw::AdsManager::AdsType::e_RewardVideo}, {"uiType", 0}}),
            {});
        play.pump([&] { return report.has_value(); });
        env.clock().advance(15);  // the next video is past the cool-down
        return report && report->data;
    }
    bool harvest() {
        auto& land = mgr<fw::LandDataMgr>();
        land.plantLandData(fw::EC_plantType::plants, 1, 104);
        std::optional<bool> done;
        fw::GDataMgr::HarvestRequest h;
        static const auto table = fw::makePlantTable();
        for (const auto& row : table) {
            if (row.id == 104) {
                h.id = row.sid;
                h.red = row.redbag;
            }
        }
        h.callBack = [&](bool ok) { done = ok; };
        mgr<fw::GDataMgr>().sendHarvest(false, h);
        play.pump([&] { return done.has_value(); });
        land.harvestLandData(fw::EC_plantType::plants, 1);
        return true;
    }
    bool signIn() {
        if (signed_) return false;
        signed_ = true;
        fw::G::app().notify(fw::kOpenSignIn);
        auto* grid = play.waitFor<fw::RegisterLayer>();
        if (!grid) return false;
        grid->onSignIn();
        if (auto* offer = play.waitFor<fw::SignInOffer>()) offer->onTake();
        play.takeReward();
        play.settle();
        // The tip about tomorrow's sign-in stands over everything; its owner takes it away
        // (its own way out is another change's).
        if (auto* tip = play.waitFor<fw::GuideTipsView>()) tip->removeSelf();
        grid->onClose();
        return true;
    }
    bool clockIn() {
        if (clocked_) return false;
        clocked_ = true;
        // Today's clock-in opens the first step, which the clock-in screen collects.
        mgr<fw::TaskDataMgr>().sendclockfinish();
        play.settle();
        auto view = fw::G::app().createView(fw::ClockinLayer::kPath);
        fw::G::app().notify(fw::kPopupUI, view);
        play.runFor(0.6f);
        static_cast<fw::ClockinLayer*>(view.get())->onClaim(0);
        play.settle();
        static_cast<fw::ClockinLayer*>(view.get())->onClose();
        return true;
    }
    bool mailClaim() {
        // The next unclaimed mail of the mailbox (a new player's first look finds the farm's
        // welcome gifts: props and a red envelope).
        auto view = fw::G::app().createView(fw::MailView::kPath);
        fw::G::app().notify(fw::kPopupUI, view);
        auto* mailbox = static_cast<fw::MailView*>(view.get());
        play.pump([&] { return !mailbox->mails().empty(); });
        std::int64_t gid = 0;
        for (const Json& m : mailbox->mails()) {
            if (eng::json::getInt(m, "n_status") == 0) gid = eng::json::getInt(m, "eid");
        }
        if (gid == 0) return false;
        mailbox->openDetails(gid);
        mailbox->onReceiveMail();
        // What the claim brought, as its reward popup shows it (the bag's items by the
        // mailbox's own kinds).
        auto* result = play.waitFor<fw::CongratulationsView>();
        if (result) {
            for (const auto& e : result->awards()) {
                // A mail's water is its kind 10, kept in the bag as water.
                for (int mailItem :
                     {10, 300, 1200, 1300, static_cast<int>(fw::EC_PropCid::HerbicideCid),
                      static_cast<int>(fw::EC_PropCid::InsecticideCid)}) {
                    const Json probe = {{"get_item_id", mailItem}, {"count", 1}};
                    if (fw::MailView::awardOf(probe).category != e.category) continue;
                    toldBag[mailItem == 10 ? fw::PropDataMgr::kWater : mailItem] += e.value;
                }
            }
            play.takeReward();
        }
        play.settle();
        mailbox->onClose();
        return result != nullptr;
    }
    bool giftBox() {
        eng::Node* bubble = lobby()->FileNode_bg->getChildByName("FileNode_5");
        play.runFor(7);
        if (!bubble->isVisible()) return false;
        play.tap(bubble->getChildByName("touch"));
        auto* box = play.waitFor<fw::popGiftNode>();
        if (!box) return false;
        play.tap(fwtest::PaidPlay::at(box, "bgFrame.Node_1.watchBtn"));
        auto* envelope = play.waitFor<fw::CongratulationsRedView>();
        play.tap(fwtest::PaidPlay::at(envelope, "Node_1.Sprite_7.btnClose"));
        env.clock().advance(15);
        return true;
    }
    bool wheel() {
        auto& tasks = mgr<fw::TaskDataMgr>();
        // No entry of the lobby opens the wheel: it starts by its path, and goes on by taps.
        fw::G::app().notify(fw::kPopupUI, fw::G::app().createView(fw::LuckSlotView::kPath));
        auto* spin = play.waitFor<fw::LuckSlotView>();
        if (!spin) return false;
        play.pump([&] { return tasks.count > 0; });
        const bool left = tasks.count > 0;
        if (left) {
            play.tap(fwtest::PaidPlay::at(spin, "btn_star1"));
            for (int i = 0; i < 40 && !fwtest::firstOfKind<fw::CongratulationsView>(spin); ++i)
                play.runFor(0.25f);
            play.takeReward();
            play.settle();
        }
        play.tap(fwtest::PaidPlay::at(spin, "Node_1.btn_close"));
        env.clock().advance(15);
        return left;
    }
    bool withdrawal() {
        if (withdrawn_ || base().getCashRed() < 3000) return false;
        withdrawn_ = true;
        const auto paid = web(fw::withdraw::paymentUrl(1, fw::withdraw::Cash, false));
        if (!fw::withdraw::succeeded(paid)) return false;
        base().addCashRed(-3000);
        toldOut[Balance::CashRed] += 3000;
        return true;
    }

    fwtest::PaidPlay play{env, [this](const std::function<bool()>& done) { return pump(done); }};
    fwtest::Amounts toldPaid;
    fwtest::Amounts toldOut;
    std::map<int, double> toldBag;
    bool signed_ = false, clocked_ = false, withdrawn_ = false;
};

TEST_F(Ledger, RandomPaidPlayIsWhatBothProgramsHoldAfterARestart) {
    unsigned seed = 20261228;
    if (const char* s = std::getenv("FW_LEDGER_SEED"))
        seed = unsigned(std::strtoul(s, nullptr, 10));
    std::cout << "ledger seed " << seed << " (FW_LEDGER_SEED)\n";
    RecordProperty("seed", std::to_string(seed));

    startStandin();
    startClient();
    ASSERT_TRUE(loginToLobby()) << standin->log();
    if (auto guide = lobby()->guideView.lock()) guide->removeFromParent();
    const auto uid = static_cast<std::uint64_t>(base().uid());

    play.settle();

    const Holdings start = clientHolds();
    const std::vector<std::pair<const char*, std::function<bool()>>> actions = {
        {"video", [&] { return video(); }},          {"harvest", [&] { return harvest(); }},
        {"sign-in", [&] { return signIn(); }},       {"clock-in", [&] { return clockIn(); }},
        {"mail claim", [&] { return mailClaim(); }}, {"gift box", [&] { return giftBox(); }},
        {"wheel", [&] { return wheel(); }},          {"withdrawal", [&] { return withdrawal(); }},
    };
    std::mt19937 pick(seed);
    std::vector<std::string> played;
    // The actions the issue names for a restart first, then a random run of the rest.
    for (const char* first : {"sign-in", "mail claim"}) {
        for (const auto& [name, act] : actions) {
            if (std::string(name) == first && act()) played.push_back(name);
        }
        play.settle();
    }
    for (const auto& [b, n] : play.told.take()) toldPaid[b] += n;
    for (int i = 0; i < kActions; ++i) {
        const auto& [name, act] = actions[pick() % actions.size()];
        // The money of the server's base record, the client's and the screens' before and
        // after each action: a road that disagrees is named.
        const Json server0 = serverRecord();
        const Holdings client0 = clientHolds();
        const bool ran = act();
        if (ran) played.push_back(name);
        play.settle();
        const Json server1 = serverRecord();
        const Holdings client1 = clientHolds();
        const auto shown = play.told.take();
        for (const auto& [b, n] : shown) toldPaid[b] += n;
        const std::pair<Balance, const char*> kept[] = {{Balance::RedEnvelopes, "redpack"},
                                                        {Balance::CashRed, "cash_coin"}};
        for (const auto& [b, field] : kept) {
            const double booked = server1[field].get<double>() - server0[field].get<double>();
            EXPECT_EQ(client1.money.at(b) - client0.money.at(b), booked) << name << " " << field;
            const auto it = shown.find(b);
            const double out = ran && std::string(name) == "withdrawal" ? -3000 : 0;
            EXPECT_EQ((it == shown.end() ? 0 : it->second) + (b == Balance::CashRed ? out : 0),
                      booked)
                << name << " " << field << ": shown";
        }
    }
    for (const auto& [b, n] : play.told.take()) toldPaid[b] += n;
    std::string sequence;
    for (const auto& p : played) sequence += p + ", ";
    std::cout << "ledger played: " << sequence << "\n";
    SCOPED_TRACE("played: " + sequence);
    const Holdings before = clientHolds();

    // Both stop; the stand-in's database is read as it lies; both start again.
    fw::G::NetClient().Close();
    env.runFrames(2);
    ASSERT_EQ(standin->stop(), 0);
    const Holdings stored = serverHolds(uid);
    fw::G::resetProcessForTests();
    startStandin();
    startClient();
    ASSERT_TRUE(loginToLobby()) << standin->log();
    play.settle();
    const Holdings after = clientHolds();

    for (Balance b : fwtest::kPlayerBalances) {
        SCOPED_TRACE(static_cast<int>(b));
        EXPECT_EQ(after.money.at(b), stored.money.at(b)) << "the client after the restart";
        EXPECT_EQ(before.money.at(b), stored.money.at(b)) << "the client before the restart";
        EXPECT_EQ(stored.money.at(b) - start.money.at(b), toldPaid[b] - toldOut[b])
            << "what the screens told";
    }
    EXPECT_EQ(after.bag, stored.bag) << "the bag after the restart";
    EXPECT_EQ(stored.bag, toldBag) << "the bag is what the mails gave";
}

}  // namespace
