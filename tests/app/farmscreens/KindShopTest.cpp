// The kind shop and its buy popup.
#include "OfferLobby.h"
#include "ScreensFixture.h"
#include "app/gameCenter/FarmEvents.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/popui/GoldShopBuyView.h"
#include "app/lobby/popui/GoldShopView.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/public/Enumerations.h"
#include "engine/ui/ListView.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

constexpr int kSunflower = 108;  // a crop priced 5000 coins, growing 660 s

// Opens the shop on a known state of unlocked kinds, with one locked crop to buy, and records what
// it sends out: the plant events and the values given to its close callback.
class KindShop : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The guide changes how the shop opens, so it is off here, and the one test that needs it
        // turns it on again.
        mgr<fw::GDataMgr>()._isGuide = false;  // a player past the new-player guide
        // Every crop unlocked but the sunflower.
        Json crops = Json::array();
        for (const auto* r : plants().getConfigByType(fw::EC_plantType::plants)) {
            crops.push_back({{"isUnlock", r->id == kSunflower ? 0 : 1}, {"id", r->id}});
        }
        // The outer list is indexed by plant type: crops are entry 1, and the other two stay
        // empty. A kind without an entry counts as open.
        base().unlockState = Json::array({Json::array(), crops, Json::array()});
        subs.emplace_back(fw::G::app().on(fw::kPlant, [this](int id) {
            events.push_back({"plant", Json::array({id})});
        }));
    }
    // A null id opens the shop with no kind to point at. The callback is given its exact
    // std::function type before it goes into the arguments.
    std::shared_ptr<fw::GoldShopView> shop(int kind, Json id = nullptr) {
        std::function<void(bool)> cb = [this](bool v) { closed.push_back(v); };
        return open<fw::GoldShopView>(fw::GoldShopView::kPath, fw::EventArgs::of(kind, id, cb));
    }
    // Returns a reference into the view's own list, so it must not outlive the view. It throws on
    // an unknown id, as a reference has no null to return.
    const fw::GoldShopView::Entry& entryOf(fw::GoldShopView& v, int id) {
        for (const auto& e : v.entries()) {
            if (e.row.id == id) return e;
        }
        throw std::runtime_error("no entry");
    }
    // The buy popup is opened as a child of the shop; null means that no popup is open.
    fw::GoldShopBuyView* buyOf(fw::GoldShopView& v) {
        for (const auto& c : v.getChildren()) {
            if (auto* b = dynamic_cast<fw::GoldShopBuyView*>(c.get())) return b;
        }
        return nullptr;
    }
    std::vector<bool> closed;
};

TEST_F(KindShop, CropsStandThreeToARowSortedByTheIngredientTheyYield) {
    auto view = shop(fw::EC_plantType::plants);
    const auto& entries = view->entries();
    // The test reads entries[6] below, so fewer than seven crops must stop it here.
    ASSERT_GE(entries.size(), 7u);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // Equal neighbours are allowed, as several crops may yield the same ingredient.
        EXPECT_LE(entries[i - 1].row.sid, entries[i].row.sid);
    }
    EXPECT_EQ(view->list()->getItems().size(), (entries.size() + 2) / 3);
    // Three to a row puts entries 0-2 and 3-5 in the first two rows, so entry 6 opens the third,
    // which is list item 2; places inside a row count from 1.
    EXPECT_EQ(entries[6].item->getName(), "Item_1");
    EXPECT_EQ(entries[6].item->getParent(), view->list()->getItem(2));
    const auto& sunflower = entryOf(*view, kSunflower);
    EXPECT_TRUE(shown(sunflower.item, "bg.suo"));
    EXPECT_EQ(textAt(sunflower.item, "bg.nameText"), "向日葵");
    EXPECT_FALSE(shown(entries[0].item, "bg.suo"));

    auto pen = shop(fw::EC_plantType::animal);
    ASSERT_FALSE(pen->entries().empty());
    // Animals get a row each, unlike the crops.
    EXPECT_EQ(pen->list()->getItems().size(), pen->entries().size());
    // rfind with position 0 can match at the very start only, so this tests for the prefix.
    EXPECT_EQ(textAt(pen->entries()[0].item, "bg.nameText").rfind("品种：", 0), 0u);
    EXPECT_FALSE(shown(pen->entries()[0].item, "bg.suo")) << "a kind without an entry is open";
}

TEST_F(KindShop, TheFingerPointsAtAKnownKindOnTheNextFrameOnly) {
    // An id that no kind has: this shop must open as usual and never show a finger.
    auto unknown = shop(fw::EC_plantType::plants, 4242);
    auto view = shop(fw::EC_plantType::plants, kSunflower);
    EXPECT_EQ(view->finger(), nullptr);
    // The finger is not there right after opening; frames have to run before its item can be
    // compared. The click below then takes it away.
    env.runFrames(2);
    EXPECT_EQ(view->fingerItem(), entryOf(*view, kSunflower).item);
    EXPECT_EQ(unknown->finger(), nullptr);
    view->onClickItem(1);
    EXPECT_EQ(view->finger(), nullptr);
}

TEST_F(KindShop, AnOpenKindIsSownAndTheShopCloses) {
    auto view = shop(fw::EC_plantType::plants);
    const int first = view->entries()[0].row.id;
    // Items are clicked by a number that starts at 1, so this is entries()[0], an unlocked crop.
    view->onClickItem(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, Json::array({first}));
    // The callback gets true, once, when a kind has been sown.
    EXPECT_EQ(closed, std::vector<bool>{true});
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(KindShop, BuyingForCoinsUnlocksTheKindAndKeepsTheShopOpen) {
    base().goldCoin = 10000;  // for a price of 5000
    auto view = shop(fw::EC_plantType::plants);
    const int number = entryOf(*view, kSunflower).number;
    view->onClickItem(number);
    // A locked kind is not sown by the click; the buy popup opens in its place.
    EXPECT_TRUE(events.empty());
    fw::GoldShopBuyView* buy = buyOf(*view);
    ASSERT_NE(buy, nullptr);
    eng::Node* bg = buy->getResourceNode()->getChildByName("popBg");
    // Growing time is shown in minutes: 660 s / 60 = 11.
    EXPECT_EQ(textAt(bg, "textTime"), "11分钟");
    EXPECT_EQ(textAt(bg, "btnOK.gold"), "5000解锁");
    buy->onGold();
    // The price is taken once: 10000 - 5000 leaves 5000.
    EXPECT_EQ(base().getGoldCoin(), 5000);
    EXPECT_FALSE(shown(entryOf(*view, kSunflower).item, "bg.suo"));
    EXPECT_EQ(base().getUnlockState(fw::EC_plantType::plants, kSunflower), 1);
    // Buying does not sow. The shop stays open, and a second click on the same item is needed to
    // plant it.
    EXPECT_TRUE(closed.empty());

    view->onClickItem(number);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].args, Json::array({kSunflower}));
}

TEST_F(KindShop, ShortOfCoinsTheOfferUnlocksWithoutTakingCoins) {
    base().goldCoin = 100;
    std::vector<fw::OneNodeDone> offers;
    // Listens in the lobby's place and keeps the callback, so the test can answer the offer when
    // it wants.
    subs.emplace_back(fw::G::app().on(
        fw::kOpenOneNodeView, [&offers](const Json& request, const fw::OneNodeDone& done) {
            EXPECT_EQ(request, (Json{{"index", 1}, {"coinNum", 5000}}));
            offers.push_back(done);
        }));
    auto view = shop(fw::EC_plantType::plants);
    view->onClickItem(entryOf(*view, kSunflower).number);
    fw::GoldShopBuyView* buy = buyOf(*view);
    ASSERT_NE(buy, nullptr);
    buy->onGold();
    ASSERT_EQ(offers.size(), 1u);
    // The same callback is used twice: a refusal changes nothing, and a later yes still unlocks
    // the kind.
    offers[0](false, nullptr, nullptr);
    EXPECT_EQ(base().getUnlockState(fw::EC_plantType::plants, kSunflower), 0);
    offers[0](true, nullptr, nullptr);
    EXPECT_EQ(base().getUnlockState(fw::EC_plantType::plants, kSunflower), 1);
    // The offer is paid for in another way, so the 100 coins stay untouched.
    EXPECT_EQ(base().getGoldCoin(), 100);

    // A video buys another one; an unfinished video leaves it locked.
    const int other = base().unlockState[1][0]["id"].get<int>();
    // Locked again before a new shop is opened, so that the new shop is built from the changed
    // state.
    base().unlockState[1][0]["isUnlock"] = 0;
    auto again = shop(fw::EC_plantType::plants);
    again->onClickItem(entryOf(*again, other).number);
    fw::GoldShopBuyView* byVideo = buyOf(*again);
    ASSERT_NE(byVideo, nullptr);
    Json asked;
    bool plays = false;
    // Captures by reference, so changing `plays` below changes the answer of a later video without
    // a new hook.
    byVideo->video = [&](const Json& request, std::function<void(bool)> done) {
        asked = request;
        done(plays);
    };
    byVideo->onAdv();
    EXPECT_EQ(asked["extension_type"], 35);
    EXPECT_EQ(asked["extension"], other);
    EXPECT_FALSE(asked.contains("uiType"));
    EXPECT_TRUE(shown(entryOf(*again, other).item, "bg.suo"));
    // The same popup must survive an unfinished video: a second try from it, played to the end,
    // unlocks the kind.
    plays = true;
    byVideo->onAdv();
    EXPECT_FALSE(shown(entryOf(*again, other).item, "bg.suo"));
}

// The coins-short offer through the lobby's own handler: the offer popup answers with the
// one callback of "openOneNodeView", and a popup that cannot be made answers "declined".
TEST_F(KindShop, ShortOfCoinsTheLobbysOfferAnswersTheBuyer) {
    base().goldCoin = 100;
    fwtest::OfferLobby lobby(*scene);
    struct Case {
        const char* name;
        std::optional<bool> answer;  // nothing: the popup cannot be made
        int unlocked;
    };
    const Case cases[] = {
        {"declined", std::nullopt, 0}, {"closed", false, 0}, {"watched", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a locked sunflower, since the last one unlocks it. The whole crop
        // list is replaced by this single entry.
        base().unlockState[1] = Json::array({{{"isUnlock", 0}, {"id", kSunflower}}});
        Json asked;
        if (c.answer) {
            lobby.answersAtOnce(fw::LobbyEvent::kOneNode, [&asked, &c](const fw::EventArgs& a) {
                asked = a.json(0);
                (*a.get<fw::OneNodeDone>(1))(*c.answer, nullptr, nullptr);
            });
        } else {
            // With no popup to answer, the lobby itself has to call back with a refusal; the buyer
            // sees the same as when the player closes the offer.
            lobby.cannotMake(fw::LobbyEvent::kOneNode);
        }
        auto view = shop(fw::EC_plantType::plants);
        view->onClickItem(entryOf(*view, kSunflower).number);
        fw::GoldShopBuyView* buy = buyOf(*view);
        ASSERT_NE(buy, nullptr);
        buy->onGold();
        if (c.answer) {
            EXPECT_EQ(asked, (Json{{"index", 1}, {"coinNum", 5000}}));
        }
        EXPECT_EQ(base().getUnlockState(fw::EC_plantType::plants, kSunflower), c.unlocked);
        EXPECT_EQ(base().getGoldCoin(), 100);
        view->removeFromParent();
    }
}

TEST_F(KindShop, DuringTheGuideTheFirstCropIsTheGuidesTarget) {
    mgr<fw::GDataMgr>()._isGuide = true;
    auto view = shop(fw::EC_plantType::plants, kSunflower);
    env.runFrames(2);
    // The sunflower was asked for, but the guide goes first: no finger appears for it, and the
    // list takes no touches.
    EXPECT_EQ(view->finger(), nullptr);
    EXPECT_FALSE(view->list()->isTouchEnabled());
    // The guide finds its target by this key, and the shop must have registered its first item
    // under it, whatever id it was opened with.
    EXPECT_EQ(mgr<fw::GuideDataMgr>().getStepWidget(fw::GoldShopView::kGuideKey).get(),
              view->entries()[0].item);
}

}  // namespace
