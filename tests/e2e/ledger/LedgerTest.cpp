// The ledger over a restart: the client, headless, plays every paid road once in a shuffled
// order and then a random run of them (seeded, printed) against the stand-in program, by taps
// where a player's finger goes; then both programs stop and start again on the same
// directories. Every balance, bag count and crystal count the client then shows is what the
// stand-in's database holds, and what the screens told the player was paid (less what was
// withdrawn, exchanged or given). A friend, a second player on a socket of its own, opens the
// gifts: its mail brought, and its bag holds, what the player's bag gave up.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <numeric>
#include <random>

#include "app/friends/SongLiLayer.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CashDrawView.h"
#include "app/lobby/popui/ClockinLayer.h"
#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/DaGongView.h"
#include "app/lobby/popui/DialogWd.h"
#include "app/lobby/popui/EggSmashLayer.h"
#include "app/lobby/popui/GoldDuiHuan.h"
#include "app/lobby/popui/LuckSlotView.h"
#include "app/lobby/popui/MailView.h"
#include "app/lobby/popui/MyWithdrawLayer.h"
#include "app/lobby/popui/OrderHintView.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInOffer.h"
#include "app/lobby/popui/YaoQianView.h"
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
#include "standin/world/Keys.h"
#include "standin/world/Piggy.h"
#include "standin/world/Progress.h"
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
constexpr std::size_t kMoreActions = 12;
constexpr std::int64_t kCrystals = 700;  // enough for the first tier
constexpr std::int64_t kDrawGauge = 10;  // the videos a cash draw takes

// What one side holds: the balances and the bag.
struct Holdings {
    fwtest::Amounts money;
    std::map<int, double> bag;
    double crystals = 0;
    std::map<int, double> friendBag;  // the server's book alone holds the friend's
};

class Ledger : public worldroad::WorldRoad {
  protected:
    // ---- the two sides' books
    // A transaction on the stand-in's database, opened while the stand-in program is stopped.
    template <class F>
    auto inBook(F&& f) {
        // The stand-in program keeps the wall clock's days: so does this reading of its book.
        static const eng::SystemClock wall;
        world::World::Options options;
        options.path = standin->database();
        options.clock = &wall;
        world::World db(options);
        return db.transact(std::forward<F>(f));
    }
    static std::map<int, double> bagOf(world::Tx& tx, std::uint64_t uid) {
        std::map<int, double> bag;
        for (const auto& [item, n] : world::bag::contents(tx, uid))
            bag[item == 10 ? fw::PropDataMgr::kWater : int(item)] = double(n);
        return bag;
    }
    Holdings serverHolds(std::uint64_t uid, std::uint64_t friendUid) {
        return inBook([&](world::Tx& tx) {
            Holdings h{fwtest::serverMoney(tx, uid), bagOf(tx, uid)};
            h.crystals = double(world::wallet::balance(tx, uid, world::Currency::Crystal));
            h.friendBag = bagOf(tx, friendUid);
            return h;
        });
    }
    // Crystals enough for an exchange, and a full gauge of the cash draw.
    void fixture(std::uint64_t uid) {
        inBook([&](world::Tx& tx) {
            world::wallet::pay(tx, uid, world::Currency::Crystal, kCrystals, 0);
            world::progress::setTotal(tx, world::Owner::player(uid), world::keys::kLuckyDraw,
                                      kDrawGauge);
        });
    }
    // The friend opens every mail the player sent; what they brought, by item.
    void friendClaims() {
        const auto list = web(fw::G::NetConfig().BaseWebUrl +
                              "getmyemaillist&userid=" + std::to_string(otherUid));
        ASSERT_TRUE(list);
        for (const Json& m : (*list)["data"]["EmailList"]) {
            if (m.value("name", std::string()) != base().name) continue;
            const fw::NetReply opened = otherSends("person", "recv_mail", {{"gid", m["eid"]}});
            ASSERT_TRUE(opened.data);
            friendBag[int(eng::json::getInt(*opened.data, "get_item_id"))] +=
                eng::json::getNumber(*opened.data, "count");
        }
    }
    static Holdings clientHolds() {
        Holdings h{fwtest::clientMoney(), {}};
        for (int item : {fw::PropDataMgr::kWater, 1200, 300, 1300, kHerbicide,
                         int(fw::EC_PropCid::InsecticideCid)}) {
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
        play.tap(fwtest::firstNamed(grid, "Panel_receive"));
        if (auto* offer = play.waitFor<fw::SignInOffer>()) {
            play.closeBy<fw::SignInOffer>(fwtest::firstNamed(offer, "Button_take"));
        }
        play.takeReward();
        play.settle();
        // The tip about tomorrow's sign-in stands over everything until its OK is tapped.
        play.takeTip();
        play.closeBy<fw::RegisterLayer>(fwtest::firstNamed(grid, "Button_close"));
        return true;
    }
    bool clockIn() {
        if (clocked_) return false;
        clocked_ = true;
        // Today's clock-in opens the first step, which the clock-in screen collects.
        mgr<fw::TaskDataMgr>().sendclockfinish();
        play.settle();
        auto* view = play.open<fw::ClockinLayer>();
        if (!view) return false;
        const double cash = serverRecord()["cash_coin"].get<double>();
        play.tap(fwtest::firstTagged(view, "Button_receive", 1));
        play.settle();
        EXPECT_GT(serverRecord()["cash_coin"].get<double>(), cash) << "the first step paid";
        play.closeBy<fw::ClockinLayer>(fwtest::firstNamed(view, "Button_close"));
        return true;
    }
    bool mailClaim() {
        // The next unclaimed mail of the mailbox (a new player's first look finds the farm's
        // welcome gifts: props and a red envelope).
        auto* mailbox = play.open<fw::MailView>();
        if (!mailbox) return false;
        play.pump([&] { return !mailbox->mails().empty(); });
        std::int64_t gid = 0;
        for (const Json& m : mailbox->mails()) {
            if (eng::json::getInt(m, "n_status") == 0) gid = eng::json::getInt(m, "eid");
        }
        if (gid == 0) {
            play.closeBy<fw::MailView>(fwtest::firstBound(mailbox, "onClose"));
            return false;
        }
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
        // The mail's details stand over the mailbox's close until they are closed.
        if (eng::Widget* back = fwtest::firstBound(mailbox, "onCloseGiftInfo")) {
            play.tap(back);
            play.runFor(0.5f);
        }
        play.closeBy<fw::MailView>(fwtest::firstBound(mailbox, "onClose"));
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
        auto* spin = play.open<fw::LuckSlotView>();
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

    bool order() {
        auto& orders = mgr<fw::OrderDataMgr>();
        const fw::OrderRow* current = orders.getCurOrder();
        if (!current) return false;
        const bool first = orders.getFinishLevel() == 0;
        fwtest::PaidPlay::stockExactlyFor(*current);
        auto* hint = play.waitFor<fw::OrderHintView>();
        if (!hint) return false;
        play.closeBy<fw::OrderHintView>(fwtest::firstBound(hint, "onSure"));
        if (first) {
            // The first order's award flies, and the withdrawal screen opens over the lobby.
            auto* cash = play.waitFor<fw::MyWithdrawLayer>();
            play.runFor(1);
            play.closeBy<fw::MyWithdrawLayer>(fwtest::firstBound(cash, "onBack"));
        }
        return true;
    }
    bool well() {
        auto* shakes = play.open<fw::YaoQianView>();
        if (!shakes) return false;
        // Each third shake wants a video first: its button is the one shown.
        eng::Node* free = fwtest::PaidPlay::at(shakes, "bg.btnYao");
        eng::Node* video = fwtest::PaidPlay::at(shakes, "bg.btnYao2");
        const int used = fw::YaoQianView::shakesUsed();
        bool shook = false;
        if (used < fw::YaoQianView::kShakesPerDay) {
            const bool videoDue = used % 3 == 2;
            EXPECT_EQ(video && video->isVisible(), videoDue) << "a video before every third shake";
            env.clock().advance(15);  // past the tap guard and the videos' cool-down
            play.tap(videoDue ? video : free);
            shook = true;
            play.takeReward();
            play.settle();
            EXPECT_EQ(fw::YaoQianView::shakesUsed(), used + 1) << "the shake counted";
        }
        play.closeBy<fw::YaoQianView>(fwtest::firstBound(shakes, "onClose"));
        return shook;
    }
    bool goldenEggs() {
        auto* eggs = play.open<fw::EggSmashLayer>();
        if (!eggs) return false;
        const bool left = eggs->smashesLeft() > 0;
        if (left) {
            play.tap(fwtest::firstBound(eggs, "onBtnEgg"));
            play.takeReward();
            play.settle();
        }
        play.closeBy<fw::EggSmashLayer>(fwtest::firstBound(eggs, "onBtnClose"));
        return left;
    }
    bool cashDraw() {
        if (drawn_) return false;
        drawn_ = true;
        const bool shown = play.drawCash(play.open<fw::CashDrawView>());
        EXPECT_TRUE(shown) << "the full gauge's draw shows its prize";
        return shown;
    }
    // The crystals the work screen shows; the screen is closed again.
    std::string crystalsShown() {
        auto* work = play.open<fw::DaGongView>();
        if (!work) return "";
        const std::string shown = work->crystalText();
        play.closeBy<fw::DaGongView>(fwtest::firstBound(work, "removeM"));
        return shown;
    }
    bool crystalExchange() {
        if (exchanged_) return false;
        exchanged_ = true;
        auto* work = play.open<fw::DaGongView>();
        if (!work) return false;
        const std::int64_t held = base().getCrystal();
        play.tap(fwtest::PaidPlay::at(work, "frame.BtnDuiHuan"));
        auto* exchange = play.waitFor<fw::GoldDuiHuan>();
        if (!exchange) return false;
        play.tap(fwtest::PaidPlay::at(exchange, "frame.tier0.BtnTixian"));
        auto* confirm = play.waitFor<fw::DialogWd>();
        if (!confirm) return false;
        play.closeBy<fw::DialogWd>(fwtest::firstBound(confirm, "onConfirm"));
        play.pump([&] { return !exchange->waiting(); });
        play.settle();
        const auto paid = fw::GoldDuiHuan::kTiers[0].crystals;
        EXPECT_EQ(base().getCrystal(), held - paid) << "the crystals the exchange took";
        crystalsOut += paid;
        play.closeBy<fw::GoldDuiHuan>(fwtest::firstBound(exchange, "removeM"));
        play.closeBy<fw::DaGongView>(fwtest::firstBound(work, "removeM"));
        return true;
    }
    // A prop that gifts carry (herbicide, insecticide) the bag holds two of, or 0.
    static int giftable() {
        for (int id : {kHerbicide, int(fw::EC_PropCid::InsecticideCid)}) {
            if (mgr<fw::PropDataMgr>().count(id) >= 2) return id;
        }
        return 0;
    }
    // A prop of the bag, one or two of it, to the friend.
    bool giftToFriend() {
        const int item = giftable();
        if (item == 0) return false;
        auto* gift = play.open<fw::SongLiLayer>(fw::EventArgs::of(otherUid));
        if (!gift) return false;
        gift->choose(item);
        const int count = 1 + int(pick() % 2);
        gift->amountBox()->openKeyboard();
        gift->amountBox()->insertText(std::to_string(count));
        gift->amountBox()->closeKeyboard(true);
        play.runFor(0.3f);  // the keyboard's backdrop goes a moment after the keyboard
        EXPECT_EQ(gift->amount(), count);
        const double owned = mgr<fw::PropDataMgr>().count(item);
        play.tap(fwtest::firstBound(gift, "onOK"));
        play.pump([&] { return !gift->sending(); });
        EXPECT_TRUE(play.gone<fw::SongLiLayer>()) << "the reply closes the gift";
        play.settle();
        EXPECT_EQ(mgr<fw::PropDataMgr>().count(item), owned - count) << "the bag gave them";
        if ((toldBag[item] -= count) == 0) toldBag.erase(item);
        givenBag[item] += count;
        return true;
    }

    fwtest::PaidPlay play{env, [this](const std::function<bool()>& done) { return pump(done); }};
    fwtest::Amounts toldPaid;
    fwtest::Amounts toldOut;
    std::map<int, double> toldBag;
    std::map<int, double> givenBag;   // what the friend was given
    std::map<int, double> friendBag;  // what the friend's mails brought
    double crystalsOut = 0;
    std::mt19937 pick;
    bool signed_ = false, clocked_ = false, withdrawn_ = false, exchanged_ = false, drawn_ = false;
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
    const auto uid = static_cast<std::uint64_t>(base().uid());
    // The fixture: crystals of the work screens enough for an exchange and a full gauge of
    // the cash draw, put into the stand-in's book while it stands still; and a friend, a second
    // player who asks and is asked back.
    fw::G::NetClient().Close();
    env.runFrames(2);
    ASSERT_EQ(standin->stop(), 0);
    fixture(uid);
    fw::G::resetProcessForTests();
    startStandin();
    startClient();
    ASSERT_TRUE(loginToLobby()) << standin->log();
    if (auto guide = lobby()->guideView.lock()) guide->removeFromParent();
    loginOther();
    ASSERT_TRUE(otherSends("friends", "apply_friend", {{"uid", uid}}).data);
    std::optional<fw::NetReply> asked;
    fw::G::NetClient().SendData("friends", "apply_friend", {{"uid", otherUid}},
                                [&](const fw::NetReply& r) { asked = r; });
    ASSERT_TRUE(pump([&] { return asked.has_value(); }));
    ASSERT_TRUE(asked->data) << "the two are friends";

    play.settle();

    const Holdings start = clientHolds();
    const std::vector<std::pair<const char*, std::function<bool()>>> actions = {
        {"video", [&] { return video(); }},
        {"harvest", [&] { return harvest(); }},
        {"order", [&] { return order(); }},
        {"sign-in", [&] { return signIn(); }},
        {"clock-in", [&] { return clockIn(); }},
        {"mail claim", [&] { return mailClaim(); }},
        {"gift to a friend", [&] { return giftToFriend(); }},
        {"gift box", [&] { return giftBox(); }},
        {"wheel", [&] { return wheel(); }},
        {"cash draw", [&] { return cashDraw(); }},
        {"wishing well", [&] { return well(); }},
        {"golden eggs", [&] { return goldenEggs(); }},
        {"crystal exchange", [&] { return crystalExchange(); }},
        {"withdrawal", [&] { return withdrawal(); }},
    };
    pick.seed(seed);
    std::vector<std::string> played;
    // The sign-in first, and mails until the bag holds a prop to give.
    if (signIn()) played.push_back("sign-in");
    for (int i = 0; i < 6 && giftable() == 0 && mailClaim(); ++i) played.push_back("mail claim");
    play.settle();
    for (const auto& [b, n] : play.told.take()) toldPaid[b] += n;
    // Every action once, in a shuffled order, then random ones.
    std::vector<std::size_t> steps(actions.size());
    std::iota(steps.begin(), steps.end(), 0);
    std::shuffle(steps.begin(), steps.end(), pick);
    while (steps.size() < actions.size() + kMoreActions) steps.push_back(pick() % actions.size());
    for (std::size_t step : steps) {
        const auto& [name, act] = actions[step];
        // The money of the server's base record, the client's and the screens' before and
        // after each action: a road that disagrees is named.
        const Json server0 = serverRecord();
        // The test's clock runs ahead of the stand-in's wall clock where it skips cool-downs:
        // the client takes the server's time again, as a base-record refresh does, so that
        // both sides stay on one server day.
        base().setServerTime(server0["server_uct"].get<double>() + base().timeZone);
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
    friendClaims();

    // Both stop; the stand-in's database is read as it lies; both start again.
    fw::G::NetClient().Close();
    env.runFrames(2);
    ASSERT_EQ(standin->stop(), 0);
    const Holdings stored = serverHolds(uid, static_cast<std::uint64_t>(otherUid));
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
    EXPECT_EQ(stored.bag, toldBag) << "the bag is what the mails gave, less the gifts";
    EXPECT_EQ(crystalsShown(), std::to_string(std::int64_t(stored.crystals)))
        << "the crystals the work screen shows after the restart";
    EXPECT_EQ(stored.crystals, kCrystals - crystalsOut) << "the crystals the exchange took";
    EXPECT_EQ(friendBag, givenBag) << "the friend's mail brought what was given";
    EXPECT_EQ(stored.friendBag, givenBag) << "the friend's bag in the book";
}

}  // namespace
