/*
 * Sends the lobby's events and named handlers and checks which screens they open and with what
 * arguments. Views are replaced by probes that record their path and arguments, so a test
 * notifies, then reads the list of probes and, where needed, calls the callback a probe was given.
 * The list keeps growing until it is cleared, which is why the tests with several cases clear it
 * between them. Other tests watch the state around the popups: the surprise flag, the daily
 * check's stored times and the message box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "G.h"
#include "LobbyFixture.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/PersonalEvents.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/MessageBox.h"
#include "config/NetConfig.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"

namespace {

using fw::EventArgs;
using fw::Json;
namespace LE = fw::LobbyEvent;
using fwtest::probes;

class LobbyEventTest : public fwtest::LobbyFixture {
  protected:
    LobbyEventTest() { openLobbyWithoutPopups(); }
    // The paths of the recorded views, in the order they were made.
    std::vector<std::string> opened() const {
        std::vector<std::string> paths;
        for (const auto& p : probes()) paths.push_back(p->getPath());
        return paths;
    }
    fw::BaseDataMgr& base() { return fw::G::BaseDataMgr(); }
};

TEST_F(LobbyEventTest, TheOfflinePopupNeedsTheLeastTimeAwayAndComesOncePerLogin) {
    // Least time, time away, popups expected. The limit itself counts: 299 of 300 seconds opens
    // nothing, 300 opens one.
    const std::vector<std::tuple<double, double, int>> cases = {
        {300, 299, 0}, {300, 300, 1}, {600, 599, 0}, {600, 601, 1}};
    for (const auto& [least, away, popups] : cases) {
        probes().clear();
        fw::G::NetConfig().offlineAwardTime = least;
        // Setting the time away anew lets each case have its own popup.
        base().setLeaveTime(away);
        fw::G::app().notify(fw::kOfflineView, {});
        // The second event of the same login must add no popup, so the count stays at 0 or 1.
        fw::G::app().notify(fw::kOfflineView, {});
        EXPECT_EQ(probes().size(), static_cast<std::size_t>(popups)) << least << " " << away;
        if (popups) {
            EXPECT_EQ(probes()[0]->args.json(0).get<double>(), away);
        }
    }
    // The last case leaves 600 in the config, so the limit is put back.
    fw::G::NetConfig().offlineAwardTime = 300;
}

TEST_F(LobbyEventTest, OneSurprisePopupAtATimeAndNoneWithoutVideosLeft) {
    eng::random().seed(7);
    bool videosLeft = false;
    // Role 12 is refused until videosLeft is set; the flag is captured by reference, so the change
    // below takes effect without a new link.
    links().canWatchAds = [&](int role) { return role != 12 || videosLeft; };
    for (int i = 0; i < 300; ++i) fw::G::app().notify(fw::kOpensurprised);
    EXPECT_TRUE(probes().empty());
    videosLeft = true;
    // The popup depends on a random draw, so the event is sent 300 times under a fixed seed.
    // However many draws succeed, only one popup may open while the flag is set.
    for (int i = 0; i < 300; ++i) fw::G::app().notify(fw::kOpensurprised);
    ASSERT_EQ(opened(), (std::vector<std::string>{LE::kSurprise}));
    // Cleared by hand in place of the popup's leaving; without this the next 300 events would open
    // nothing.
    fw::G::MainGame().lobbyFrame->isOpenSurpriseView = false;  // the popup has left
    for (int i = 0; i < 300; ++i) fw::G::app().notify(fw::kOpensurprised);
    // The first probe is still in the list, so 2 means exactly one new popup.
    EXPECT_EQ(probes().size(), 2u);
}

TEST_F(LobbyEventTest, ASurprisePopupThatCannotBeMadeLeavesTheFlagClear) {
    // No view can be made for this path. A flag left set would keep later surprise popups from
    // opening, with no popup there to clear it.
    fw::ViewRegistry::add(LE::kSurprise, nullptr);
    eng::random().seed(11);
    for (int i = 0; i < 300; ++i) fw::G::app().notify(fw::kOpensurprised);
    EXPECT_FALSE(fw::G::MainGame().lobbyFrame->isOpenSurpriseView);
}

TEST_F(LobbyEventTest, TheCongratulationRoutesBuildTheirAwardLists) {
    // The zero count gives no entry, so the list holds only the 50 from count1, under category 9.
    // The advert data is passed on as argument 4.
    fw::G::app().notify(fw::kOpenSmashEggsAward, Json{{"count", 0}, {"count1", 50}}, Json::array(),
                        Json{{"ad", 1}});
    ASSERT_EQ(probes().size(), 1u);
    const EventArgs& eggs = probes()[0]->args;
    EXPECT_EQ(eggs.json(0), Json::parse(R"([{"category":9,"value":50}])"));
    EXPECT_TRUE(eggs.json(2).is_null());
    EXPECT_EQ(eggs.json(3), 1);
    EXPECT_EQ(eggs.json(4), Json({{"ad", 1}}));

    std::vector<Json> handed;
    fw::AwardEnd end = [&](const Json& first) { handed.push_back(first); };
    auto entry = std::make_shared<fw::ExtensionEntry>();
    // The amount 120 becomes the award list, the entry goes through as argument 2 and the last 0
    // as argument 3, while the end function is reached through the popup's callback in argument 1.
    fw::G::app().notify(fw::kFreeRedPackAward, 120, entry, nullptr, end, 0);
    ASSERT_EQ(probes().size(), 2u);
    const EventArgs& red = probes()[1]->args;
    EXPECT_EQ(red.json(0), Json::parse(R"([{"category":9,"value":120}])"));
    // get returns a pointer to the stored argument, or null if there is none of that type; the
    // entry itself is compared one step further.
    ASSERT_NE(red.get<fw::ExtensionEntryPtr>(2), nullptr);
    EXPECT_EQ(*red.get<fw::ExtensionEntryPtr>(2), entry);
    EXPECT_EQ(red.json(3), 0);
    const auto* cb = red.get<fw::PopupCallback>(1);
    ASSERT_NE(cb, nullptr);
    (*cb)(EventArgs::of(true, true));
    EXPECT_EQ(handed, (std::vector<Json>{true})) << "only the popup's first result is handed on";
}

TEST_F(LobbyEventTest, TheDailyCheckRefreshesTheTasksOnlyOnANewDayOfBoth) {
    auto& tasks = fw::G::MainGame().get<fw::TaskDataMgr>();
    auto& local = fw::G::LocalData();
    int refreshes = 0;
    fw::ScopedSubscription s = fw::G::app().on(fw::kTaskProgress, [&] { ++refreshes; });
    // The start of day 20000, with the server's clock an hour into it. So day + 60 is today and
    // day - 3600 is yesterday.
    const double day = 20000 * 86400.0;
    base().setServerTime(day + 3600);

    // Never checked, tasks refreshed today: due, but the tasks stay.
    tasks.taskreshtime = day + 60;
    fw::G::app().notify(fw::kOpenGonggao);
    // The tasks were already refreshed today, so only the time of the check is stored.
    EXPECT_EQ(refreshes, 0);
    EXPECT_NEAR(local.getIsPopGonggaoTime(), day + 3600, 1);

    // Checked yesterday, tasks of yesterday: refreshed once, the second check only stores.
    local.setIsPopGonggaoTime(day - 3600);
    // Now both times lie on the day before: the tasks are refreshed, and the count of 3 set below
    // goes back to 0.
    tasks.taskreshtime = day - 3600;
    local.setIsPopTixian(3);
    fw::G::app().notify(fw::kOpenGonggao);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(local.getIsPopTixian(), 0);
    // The tasks are made old again, but the check has just been stored as today's, so one old time
    // alone does not refresh them.
    tasks.taskreshtime = day - 3600;
    fw::G::app().notify(fw::kOpenGonggao);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LobbyEventTest, TheNoticeBoxAsksForTheAdvertAfterASuccessfulWithdrawal) {
    struct Case {
        const char* text;
        bool advert;
        bool flag;
    };
    // Text, advert argument, expected flag. The flag is set by the success text or by the
    // argument: the failure text alone leaves it clear.
    const std::vector<Case> cases = {
        {"提现成功", false, true}, {"提现失败", false, false}, {"提现失败", true, true}};
    for (const auto& c : cases) {
        int called = 0;
        std::function<void()> done = [&] { ++called; };
        fw::G::app().notify(fw::kOpenPopNotice, c.text, c.advert, done);
        EXPECT_EQ(fw::MessageBox::advState, c.flag) << c.text;
        fw::MessageBox* box = fw::MessageBox::current();
        ASSERT_NE(box, nullptr);
        // No answer at all, as opposed to true: the box stays current and the callback is not
        // called.
        box->press(std::nullopt);  // a tap outside keeps it
        EXPECT_EQ(fw::MessageBox::current(), box);
        EXPECT_EQ(called, 0);
        box->press(true);
        // Frames are run before counting, so that a callback that comes later than the press is
        // included.
        env.runFrames(30);
        EXPECT_EQ(called, 1);
    }
}

TEST_F(LobbyEventTest, ThePlantShopDuringTheGuideLetsTheGuideGoOnFirst) {
    for (bool guide : {true, false}) {
        probes().clear();
        std::vector<std::string> order;
        // The link is set anew on each pass, so the same event is tried with and without a running
        // guide.
        links().isGuide = [guide] { return guide; };
        fw::ScopedSubscription s =
            fw::G::app().on(fw::kRefreshGuide, [&] { order.push_back("guide"); });
        fw::G::app().notify(fw::kOpenPlantView, 2, 101);
        for (const auto& p : probes()) order.push_back(p->getPath());
        const std::vector<std::string> want = guide
                                                  ? std::vector<std::string>{"guide", LE::kGoldShop}
                                                  : std::vector<std::string>{LE::kGoldShop};
        EXPECT_EQ(order, want);
        // The second number of the event reaches the shop as argument 1 in both cases.
        EXPECT_EQ(probes().back()->args.json(1), 101);
    }
}

TEST_F(LobbyEventTest, TheCongratulationCleanUpRemovesOnlyTheTaggedChild) {
    eng::Scene* running = fw::G::app().getRunningScene();
    auto tagged = eng::Node::create();
    tagged->setTag(LE::kCongratulationTag);
    running->addChild(tagged);
    // Counted with the tagged child already added, so one less means that it alone was removed.
    const auto before = running->getChildrenCount();
    fw::G::app().notify(fw::kDeletepopCongratulations);
    EXPECT_EQ(running->getChildrenCount(), before - 1);
    EXPECT_EQ(tagged->getParent(), nullptr);
    // With no tagged child left, the same event must leave the other children alone.
    fw::G::app().notify(fw::kDeletepopCongratulations);
    EXPECT_EQ(running->getChildrenCount(), before - 1);
}

TEST_F(LobbyEventTest, EntriesAndEventsOpenTheirScreens) {
    // Handler name and the one screen it must open. The names are looked up as strings, so
    // renaming a handler shows up here and not when compiling.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"onPiggyBank", LE::kJubaopen},
        {"onDailyClock", LE::kClockin},
        {"onFarmersHospital", LE::kParkManage},
        {"onDailyTask", LE::kTaskView},
        {"onRed", LE::kWithdraw},
        {"onUserInfo", LE::kPersonalCenter},
        {"onGetCqrw", LE::kTaskLong},
        {"onCK", LE::kWarehouse},
        {"onSydd", LE::kAllOrders},
        {"onGoldCoin", LE::kOneNode}};
    for (const auto& [handler, path] : entries) {
        probes().clear();
        scene()->callEventFunc(handler);
        ASSERT_EQ(opened(), (std::vector<std::string>{path})) << handler;
    }
    // The list still holds the probe of the last entry, onGoldCoin, which is opened with index 1.
    EXPECT_EQ(probes()[0]->args.json(0), Json({{"index", 1}}));

    probes().clear();
    fw::G::app().notify(fw::kOpenRed);
    ASSERT_EQ(opened(), (std::vector<std::string>{LE::kWithdraw}));
    // The event opens the same screen as the onRed handler, here with true as its first argument.
    EXPECT_EQ(probes()[0]->args.json(0), true);

    probes().clear();
    fw::G::app().notify(fw::kOpenZhuangyuan);  // the promotion's invite button
    EXPECT_EQ(opened(), (std::vector<std::string>{LE::kManor}));

    probes().clear();
    // This view is made by the test, not by path: the event only has to put it under the lobby's
    // popup node.
    auto own = std::make_shared<fwtest::ProbeView>("own", "test.own");
    fw::G::app().notify(fw::kPopupUI, fw::ViewPtr(own));
    EXPECT_EQ(own->getParent(), scene()->nodePopup);
}

}  // namespace
