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
#include "app/lobby/popui/YiJianLingQuView.h"
#include "app/lobby/popui/popGiftNode.h"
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

namespace {

using eng::Json;
using fw::awards::Balance;
namespace world = standin::world;

constexpr Balance kBalances[] = {Balance::RedEnvelopes, Balance::CashRed, Balance::GoldCoin,
                                 Balance::PiggyBank, Balance::PhoneCoin};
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
            Holdings h;
            h.money[Balance::RedEnvelopes] =
                double(world::wallet::balance(tx, uid, world::Currency::RedPack));
            h.money[Balance::CashRed] =
                double(world::wallet::balance(tx, uid, world::Currency::CashCoin));
            h.money[Balance::PhoneCoin] =
                double(world::wallet::balance(tx, uid, world::Currency::PhoneCoin));
            h.money[Balance::PiggyBank] = double(world::piggy::read(tx, uid).saveCash);
            const auto coins =
                eng::json::parse(world::records::get(tx, uid, "goldCoin").value_or(""));
            h.money[Balance::GoldCoin] = coins && coins->is_object()
                                             ? eng::json::getNumber(*coins, "goldCoin")
                                             : fw::BaseDataMgr::kInitGoldCoin;  // none stored yet
            for (const auto& [item, n] : world::bag::contents(tx, uid))
                h.bag[item == 10 ? fw::PropDataMgr::kWater : int(item)] = double(n);
            return h;
        });
    }
    static Holdings clientHolds() {
        auto& tasks = mgr<fw::TaskDataMgr>();
        Holdings h;
        h.money[Balance::RedEnvelopes] = base().getRedEnvelopes();
        h.money[Balance::CashRed] = base().getCashRed();
        h.money[Balance::GoldCoin] = base().getGoldCoin();
        h.money[Balance::PhoneCoin] = tasks.phone_coin.value_or(0);
        h.money[Balance::PiggyBank] = eng::json::getNumber(tasks.jubaopenData, "save_cash");
        for (int item :
             {kHerbicide, int(fw::EC_PropCid::InsecticideCid), fw::PropDataMgr::kWater}) {
            if (double n = mgr<fw::PropDataMgr>().count(item); n > 0) h.bag[item] = n;
        }
        return h;
    }

    // ---- playing
    bool pumpTold(const std::function<bool()>& done) {
        return pump([&] {
            told.look(fw::G::app().getRunningScene());
            return done();
        });
    }
    void runFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            env.runFor(0.1f);
            fw::G::NetClient().CheckCache();
            told.look(fw::G::app().getRunningScene());
        }
    }
    void settle() {
        pumpTold([] { return fw::G::NetClient().waitingCount() == 0; });
        runFor(4.5f);
        pumpTold([] { return fw::G::NetClient().waitingCount() == 0; });
    }
    template <class V>
    V* waitFor() {
        V* v = nullptr;
        pumpTold([&] { return (v = fwtest::firstOfKind<V>(fw::G::app().getRunningScene())); });
        runFor(0.6f);
        return v;
    }
    void tap(eng::Node* node) {
        if (!node) return;
        const eng::Vec2 at = node->convertToWorldSpaceAR({0, 0});
        auto& events = eng::Director::getInstance()->getEventDispatcher();
        events.touchBegan(0, at);
        events.touchEnded(0, at);
        env.runFrames(1);
    }
    // The node along the names of `path` ("a.b"), each found anywhere below the one before.
    static eng::Node* at(fw::ViewBase* view, const std::string& path) {
        eng::Node* n = view ? view->getResourceNode() : nullptr;
        for (std::size_t from = 0; n && from <= path.size();) {
            const std::size_t dot = std::min(path.find('.', from), path.size());
            n = fwtest::firstNamed(n, path.substr(from, dot - from));
            from = dot + 1;
        }
        return n;
    }
    void takeReward() {
        auto* popup = waitFor<fw::CongratulationsView>();
        runFor(0.5f);
        tap(at(popup, "plank.hongbaobi.Sprite_10.btnOK"));
    }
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
        pumpTold([&] { return report.has_value(); });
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
        pumpTold([&] { return done.has_value(); });
        land.harvestLandData(fw::EC_plantType::plants, 1);
        return true;
    }
    bool signIn() {
        if (signed_) return false;
        signed_ = true;
        fw::G::app().notify(fw::kOpenSignIn);
        auto* grid = waitFor<fw::RegisterLayer>();
        if (!grid) return false;
        grid->onSignIn();
        if (auto* offer = waitFor<fw::SignInOffer>()) offer->onTake();
        takeReward();
        settle();
        // The tip about tomorrow's sign-in stands over everything; its owner takes it away
        // (its own way out is another change's).
        if (auto* tip = waitFor<fw::GuideTipsView>()) tip->removeSelf();
        grid->onClose();
        return true;
    }
    bool clockIn() {
        if (clocked_) return false;
        clocked_ = true;
        // Today's clock-in opens the first step, which the clock-in screen collects.
        mgr<fw::TaskDataMgr>().sendclockfinish();
        settle();
        auto view = fw::G::app().createView(fw::ClockinLayer::kPath);
        fw::G::app().notify(fw::kPopupUI, view);
        runFor(0.6f);
        static_cast<fw::ClockinLayer*>(view.get())->onClaim(0);
        settle();
        static_cast<fw::ClockinLayer*>(view.get())->onClose();
        return true;
    }
    bool mailClaim() {
        // The next unclaimed mail of the mailbox (a new player's first look finds the farm's
        // welcome gifts: props and a red envelope).
        auto view = fw::G::app().createView(fw::MailView::kPath);
        fw::G::app().notify(fw::kPopupUI, view);
        auto* mailbox = static_cast<fw::MailView*>(view.get());
        pumpTold([&] { return !mailbox->mails().empty(); });
        std::int64_t gid = 0;
        for (const Json& m : mailbox->mails()) {
            if (eng::json::getInt(m, "n_status") == 0) gid = eng::json::getInt(m, "eid");
        }
        if (gid == 0) return false;
        mailbox->openDetails(gid);
        mailbox->onReceiveMail();
        // What the claim brought, as its result lists it.
        auto* result = waitFor<fw::YiJianLingQuView>();
        if (result) {
            for (const fw::ItemChange& e : result->entries()) {
                if (e.type == fw::ItemChange::kItem) toldBag[e.itemid] += e.value;
                if (e.type != fw::ItemChange::kItem && e.category == fw::EC_DataType::Water)
                    toldBag[fw::PropDataMgr::kWater] += e.value;
            }
        }
        settle();
        mailbox->onClose();
        return result != nullptr;
    }
    bool giftBox() {
        eng::Node* bubble = lobby()->FileNode_bg->getChildByName("FileNode_5");
        runFor(7);
        if (!bubble->isVisible()) return false;
        tap(bubble->getChildByName("touch"));
        auto* box = waitFor<fw::popGiftNode>();
        if (!box) return false;
        tap(at(box, "bgFrame.Node_1.watchBtn"));
        auto* envelope = waitFor<fw::CongratulationsRedView>();
        tap(at(envelope, "Node_1.Sprite_7.btnClose"));
        env.clock().advance(15);
        return true;
    }
    bool wheel() {
        auto& tasks = mgr<fw::TaskDataMgr>();
        tap(lobby()->nodeRight->getChildByName("Button_turntable"));
        auto* spin = waitFor<fw::LuckSlotView>();
        if (!spin) return false;
        pumpTold([&] { return tasks.count > 0; });
        const bool left = tasks.count > 0;
        if (left) {
            tap(at(spin, "btn_star1"));
            for (int i = 0; i < 40 && !fwtest::firstOfKind<fw::CongratulationsView>(spin); ++i)
                runFor(0.25f);
            takeReward();
            settle();
        }
        tap(at(spin, "Node_1.btn_close"));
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

    fwtest::AwardAnnouncements told;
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

    settle();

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
        for (const auto& [name, play] : actions) {
            if (std::string(name) == first && play()) played.push_back(name);
        }
        settle();
    }
    for (const auto& [b, n] : told.take()) toldPaid[b] += n;
    for (int i = 0; i < kActions; ++i) {
        const auto& [name, play] = actions[pick() % actions.size()];
        // The money of the server's base record, the client's and the screens' before and
        // after each action: a road that disagrees is named.
        const Json server0 = serverRecord();
        const Holdings client0 = clientHolds();
        const bool ran = play();
        if (ran) played.push_back(name);
        settle();
        const Json server1 = serverRecord();
        const Holdings client1 = clientHolds();
        const auto shown = told.take();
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
    for (const auto& [b, n] : told.take()) toldPaid[b] += n;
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
    settle();
    const Holdings after = clientHolds();

    for (Balance b : kBalances) {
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
