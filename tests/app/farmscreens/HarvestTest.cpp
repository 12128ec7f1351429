// The harvest popup (normal and video-boosted harvests handed to the reward popup) and the
// dividend-fruit guide with its per-player tick.
#include "ScreensFixture.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/FhgGongnue.h"
#include "app/lobby/popui/HarvestView.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/public/Enumerations.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;
using Rewards = fw::HarvestView::Rewards;
namespace dt = fw::EC_DataType;

// Reduces rewards to category and value, which can be compared as a whole and printed by the test
// library; order counts too.
std::vector<std::pair<int, double>> pairs(const Rewards& r) {
    std::vector<std::pair<int, double>> out;
    for (const auto& e : r) out.push_back({e.category, e.value});
    return out;
}

// Opens the harvest popup with its video and harvest hooks replaced, so a test decides when the
// server answers and can see what the popup asked for and which callbacks it ran.
class Harvest : public ScreensFixture {
  protected:
    std::shared_ptr<fw::HarvestView> popup(const Json& request) {
        fw::PopupCallback rewarded = [this](const fw::EventArgs& a) {
            rewards.push_back({a.json(0), a.json(1), a.json(2)});
        };
        std::function<void(int)> button = [this](int plot) { buttons.push_back(plot); };
        // The arguments go by position: the request, the reward callback, the number that comes
        // back as "uiType" in the video request, and the button callback that receives the plot.
        auto view = open<fw::HarvestView>(fw::HarvestView::kPath,
                                          fw::EventArgs::of(request, rewarded, 5, button));
        // Played to the end at once, but that gives no reward yet: the result arrives separately,
        // through report().
        view->video = [this](const Json& r, std::function<void(bool)> played) {
            asked.push_back(r);
            played(true);
        };
        // Keeps the answer function back, so a test can look at the popup between the request and
        // the reply.
        view->harvest = [this](int plot, std::function<void(const Json&)> done) {
            harvested.push_back(plot);
            answer = std::move(done);
        };
        return view;
    }
    // Gives the last reward popup among the scene's children, or null when there is none.
    fw::CongratulationsView* shownRewards() const {
        fw::CongratulationsView* found = nullptr;
        for (const auto& c : scene->getChildren()) {
            if (auto* v = dynamic_cast<fw::CongratulationsView*>(c.get())) found = v;
        }
        return found;
    }
    // Sends the video's result to all listeners with the request it belongs to, which is how a
    // popup can tell its own video from another's.
    static void report(const Json& request, const fw::NetReply& reply) {
        fw::G::app().notify(fw::kWatchGuangGao, reply, std::make_shared<Json>(request));
    }
    std::vector<Json> rewards;
    std::vector<int> buttons;
    std::vector<int> harvested;
    std::vector<Json> asked;
    std::function<void(const Json&)> answer;
};

TEST_F(Harvest, TheRewardListsFollowTheirRules) {
    // Rewards of zero are left out of the list, so the hard-work entry is missing here and the
    // coins follow directly.
    EXPECT_EQ(pairs(fw::HarvestView::normalRewards(
                  {{"redbag_count", 30}, {"hardwork_value", 0}, {"gold_count", 60}})),
              (std::vector<std::pair<int, double>>{{dt::CashRed, 30}, {dt::coin, 60}}))
        << "the harvest's envelope is paid in cash red, and shown so";
    struct Case {
        const char* what;
        Json data;
        std::vector<std::pair<int, double>> list;
    };
    // In the first row the red amount is count 5 + count1 1 + add_science 2 = 8. An award of
    // another category adds nothing. With hard work above zero the red amount is that number, 3,
    // and "harvest_hardwork" gives the hard-work entry. Zeros leave an empty list, even where the
    // award names no category.
    const Case cases[] = {
        {"red award without hard work",
         {{"hardwork", 0},
          {"add_science", 2},
          {"Award", {{"count", 5}, {"count1", 1}, {"category", dt::red}}},
          {"harvest_gold", 40}},
         {{dt::red, 8}, {dt::coin, 40}}},
        {"an award of another kind", {{"Award", {{"count", 5}, {"category", dt::coin}}}}, {}},
        {"hard work",
         {{"hardwork", 3}, {"harvest_hardwork", 7}},
         {{dt::red, 3}, {dt::Hardwork, 7}}},
        {"all zero",
         {{"hardwork", 0}, {"Award", {{"count", 0}, {"count1", 0}}}, {"harvest_gold", 0}},
         {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pairs(fw::HarvestView::videoRewards(c.data)), c.list) << c.what;
    }
}

TEST_F(Harvest, TheTipSaysWhetherTheDaysHardWorkIsSpent) {
    auto spent = popup({{"landIdx", 2}, {"hardworkingCount", 0}});
    EXPECT_EQ(textAt(spent->getResourceNode(), "bg.content.tipText"), "(今日已达上限)");
    auto left = popup({{"landIdx", 2}, {"hardworkingCount", 1}});
    EXPECT_EQ(textAt(left->getResourceNode(), "bg.content.tipText"), "(超级领取)");
    // A null request is allowed: the popup opens without content, and both of its buttons must
    // then do nothing.
    auto empty = popup(nullptr);
    EXPECT_FALSE(shown(empty->getResourceNode(), "bg.content"));
    empty->onBtnNormal();
    empty->onBtnVideo();
    EXPECT_TRUE(harvested.empty());
    EXPECT_TRUE(asked.empty());
}

TEST_F(Harvest, ANormalHarvestHandsItsRewardsToTheRewardPopup) {
    auto view = popup({{"landIdx", 3}, {"hardworkingCount", 1}});
    view->onBtnNormal();
    // ASSERT, because `answer` is filled only when a harvest is asked for, and calling an empty
    // std::function throws.
    ASSERT_EQ(harvested, std::vector<int>{3});
    EXPECT_EQ(view->getParent(), scene.get()) << "no answer yet: the popup stays";
    answer({{"redbag_count", 30}, {"hardwork_value", 4}, {"gold_count", 0}, {"first_get", true}});
    fw::CongratulationsView* shown = shownRewards();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(pairs(shown->awards()),
              (std::vector<std::pair<int, double>>{{dt::CashRed, 30}, {dt::Hardwork, 4}}));
    // The harvest popup is hidden once the reward popup has taken over.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(buttons, std::vector<int>{3});
}

TEST_F(Harvest, ABoostedHarvestActsOnItsOwnVideoOnly) {
    auto view = popup({{"landIdx", 2}, {"hardworkingCount", 1}});
    view->onBtnVideo();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["extension_type"], fw::HarvestView::kWatchType25);
    EXPECT_EQ(asked[0]["extension"], 1);
    EXPECT_EQ(asked[0]["uiType"], 5);
    EXPECT_EQ(buttons, std::vector<int>{2});
    // A copy that differs in "watchTime" alone. It must be ignored, so that field ties a result to
    // the request it answers, even when all else is equal.
    Json other = asked[0];
    other["watchTime"] = asked[0]["watchTime"].get<long long>() - 1;
    report(other, fwtest::dataReply({{"harvest_gold", 50}}));
    EXPECT_EQ(shownRewards(), nullptr) << "another screen's video";

    // No "harvest_hardwork" in this reply, so "hardwork" 2 gives just the red entry, followed by
    // the coins.
    report(asked[0], fwtest::dataReply({{"hardwork", 2}, {"harvest_gold", 50}}));
    ASSERT_NE(shownRewards(), nullptr);
    EXPECT_EQ(pairs(shownRewards()->awards()),
              (std::vector<std::pair<int, double>>{{dt::red, 2}, {dt::coin, 50}}));
}

TEST_F(Harvest, AFailedVideoReportsTheFailureAndCloses) {
    auto view = popup({{"landIdx", 4}, {"hardworkingCount", 1}});
    view->onBtnVideo();
    report(asked[0], fwtest::errorReply(0xab));
    // The reward callback hears of the failure with the plot's number, 4, and no reward popup
    // appears.
    EXPECT_EQ(rewards, (std::vector<Json>{{false, 4, true}}));
    EXPECT_EQ(shownRewards(), nullptr);
    // The close takes some time; the pointer held by the test keeps the popup alive so its parent
    // can be read afterwards.
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(Harvest, TheGuidesTickIsKeptPerPlayer) {
    auto page = open<fw::FhgGongnue>(fw::FhgGongnue::kPath);
    EXPECT_FALSE(page->ticked());
    page->setTicked(true);
    page->onBtnClose();
    EXPECT_TRUE(*fw::G::LocalData().gettPopFhgHelpUI());
    // A second page starts from the stored setting, not from the first page's state, so finding
    // the tick here shows that it was saved.
    auto again = open<fw::FhgGongnue>(fw::FhgGongnue::kPath);
    EXPECT_TRUE(again->ticked());

    // The same settings are read under another player's id, where no tick has been stored.
    base().setUid(kUid + 1);
    auto other = open<fw::FhgGongnue>(fw::FhgGongnue::kPath);
    EXPECT_FALSE(other->ticked());
}

}  // namespace
