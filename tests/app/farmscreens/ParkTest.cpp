// The park facilities screen: levels, bonuses and costs from the server's table, upgrades
// paid with coins or, short of coins, with the single offer's video.
#include "ScreensFixture.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/ParkEvents.h"
#include "app/lobby/popui/parkManage.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/base/FileUtils.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

// Runs the park screen against the upgrade table in the package's resources. Setup hands that
// table and an absent level record to the data manager, then records uploads and the two events an
// upgrade raises. A test puts levels or coins straight into the manager, opens the screen through
// park() and presses with clickUplevel. The outcome is read from the row's nodes, from the
// manager's levels and coins, and from the two recordings.
class Park : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        const auto text = eng::FileUtils::getInstance().getStringFromFile(
            std::string(FW_PACKAGE_ROOT) + "/res/server/parkManage.json");
        const auto rows = eng::json::parse(text.value_or(""));
        ASSERT_TRUE(rows && rows->is_array());
        base().setParkManageConfig(fwtest::storedReply(*rows));
        base().setParkLevel(fwtest::absentReply());
        // Takes the place of the real sender: only "upload" requests are kept, and the reply
        // callback is dropped, so no upload made here is ever answered.
        base().links().send = [this](std::string_view, std::string_view cmd, const Json& req,
                                     fw::BaseDataMgr::ReplyFn) {
            if (cmd == "upload") uploads.push_back(req);
            return 0;
        };
        fwtest::tapEach(
            subs,
            [this](const std::string& name, const fw::EventArgs& a) {
                heard.push_back({name, a.json(0), a.json(1)});
            },
            fw::kParkThingUp, fw::kOpenOtherNotice);
    }
    std::shared_ptr<fw::parkManage> park() {
        auto view = open<fw::parkManage>(fw::parkManage::kPath);
        env.runFrames(1);
        return view;
    }
    static std::string desc(eng::Node* row) {
        auto* t =
            row ? dynamic_cast<fw::RichTextFormat*>(row->getChildByName("descText")) : nullptr;
        return t ? t->getData() : "<none>";
    }
    // The last upload of the park levels.
    Json levelsUploaded() const {
        // Searches from the newest upload back, as other keys may have been saved after the
        // levels. The "stream" field holds JSON as text and needs a parse of its own; null means
        // the levels were never uploaded.
        for (auto it = uploads.rbegin(); it != uploads.rend(); ++it) {
            if ((*it)["key"] == "parkLevel" + std::to_string(kUid)) {
                return *eng::json::parse((*it)["stream"].get<std::string>());
            }
        }
        return nullptr;
    }
    std::vector<Json> uploads;
    std::vector<Json> heard;  // [name, first, second]
};

TEST_F(Park, APlayerWithoutLevelsSeesLevelOneAndTheLevelTwoCosts) {
    auto view = park();
    const char* names[] = {"仓库1级", "土地1级", "鱼塘1级", "稻草人1级"};
    // Facilities count from 1 and the names array from 0, hence f - 1.
    for (int f = 1; f <= 4; ++f) {
        eng::Node* row = view->rowOf(f);
        ASSERT_NE(row, nullptr) << f;
        EXPECT_EQ(textAt(row, "t1"), names[f - 1]);
        EXPECT_EQ(textAt(row, "num"), "200");
        EXPECT_TRUE(shown(row, "up_btn"));
        EXPECT_FALSE(shown(row, "state"));
    }
    EXPECT_EQ(desc(view->rowOf(1)), "离线金币收益<color 230,90,40>+0%</color>");
    EXPECT_EQ(desc(view->rowOf(4)), "每日全体加速次数<color 230,90,40>+0</color>");
}

TEST_F(Park, LevelNineCostsTheTenthAndTheTenthShowsTheTopMark) {
    base().parkLevleData = std::vector<int>{9, 1, 1, 1};
    base().goldCoin = 60000;
    auto view = park();
    eng::Node* row = view->rowOf(1);
    EXPECT_EQ(textAt(row, "num"), "60000");
    view->clickUplevel(1);
    EXPECT_EQ(base().getGoldCoin(), 0) << "an exact balance is enough";
    EXPECT_EQ(base().getSomeThingLevel(1), 10);
    // Looked up again, so the checks don't depend on the old row node outliving the upgrade.
    row = view->rowOf(1);
    EXPECT_EQ(textAt(row, "t1"), "仓库10级");
    EXPECT_TRUE(shown(row, "state"));
    for (const char* gone : {"up_btn", "num", "cash"}) EXPECT_FALSE(shown(row, gone)) << gone;
    EXPECT_EQ(levelsUploaded(), Json({10, 1, 1, 1}));
    // One upgrade raises exactly two events: the level change first, then the notice, whose first
    // argument is the pair of title and new bonus.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], (Json{"parkThingUp", 1, 10}));
    EXPECT_EQ(heard[1][1],
              (Json{"恭喜仓库成功升级到10级", "离线金币收益<color 230,90,40>+50%</color>"}));
    view->clickUplevel(1);  // nothing above the top
    EXPECT_EQ(base().getSomeThingLevel(1), 10);
}

TEST_F(Park, TwoPressesRaiseTwoLevelsWhenTheBalanceCoversBoth) {
    // 800 pays 200 for level 2 and 500 for level 3, which leaves 100. The second price must be
    // read after the first upgrade, or the press would charge 200 again.
    base().goldCoin = 800;
    auto view = park();
    view->clickUplevel(3);
    EXPECT_EQ(textAt(view->rowOf(3), "num"), "500");
    view->clickUplevel(3);
    EXPECT_EQ(base().getSomeThingLevel(3), 3);
    EXPECT_EQ(base().getGoldCoin(), 100);
    EXPECT_EQ(desc(view->rowOf(3)), "捕鱼金币收益<color 230,90,40>+10%</color>");
}

TEST_F(Park, ShortOfCoinsTheOffersVideoUpgradesWithoutTakingCoins) {
    base().goldCoin = 150;
    std::vector<fw::OneNodeDone> offers;
    subs.emplace_back(fw::G::app().on(
        fw::kOpenOneNodeView, [&offers](const Json& request, const fw::OneNodeDone& done) {
            // "coinNum" is the full price of 200, not the 50 coins that are missing.
            EXPECT_EQ(request, (Json{{"index", 1}, {"coinNum", 200}, {"btnState", 2}}));
            offers.push_back(done);
        }));
    auto view = park();
    view->clickUplevel(2);
    ASSERT_EQ(offers.size(), 1u);
    offers[0](false, nullptr, nullptr);
    EXPECT_EQ(base().getSomeThingLevel(2), 1) << "closed: nothing changes";
    // The same callback now reports success: the level rises and the 150 coins stay untouched.
    offers[0](true, nullptr, nullptr);
    EXPECT_EQ(base().getSomeThingLevel(2), 2);
    EXPECT_EQ(base().getGoldCoin(), 150);
}

// The server's description is data: it is filled, never used as a format.
TEST_F(Park, DescriptionsAreFilledAsDataAndAMissingTableOffersNoUpgrade) {
    // One row with one bonus and one cost, so level 2 and facilities 2 to 4 have no data. In the
    // text the first placeholder becomes 5 and the later ones vanish; passed to printf, "%n" would
    // write to memory.
    base().ParkManageData = Json::array(
        {{{"name", "仓库"}, {"desc", "%s%n%x%p 成熟%.1f"}, {"config", {5}}, {"upLevelCoin", {0}}}});
    EXPECT_EQ(fw::parkManage::description(1, 1), "5 成熟");
    EXPECT_FALSE(fw::parkManage::nextCost(1, 1)) << "the table names no cost for level 2";
    EXPECT_EQ(fw::parkManage::description(2, 1), "");
    base().goldCoin = 0;
    auto view = park();
    EXPECT_FALSE(shown(view->rowOf(1), "up_btn"));
    EXPECT_FALSE(shown(view->rowOf(2), "up_btn"));
    // With a balance of 0, a missing cost taken as 0 would count as payable. The level staying at
    // 1 shows that no cost means no upgrade.
    view->clickUplevel(1);
    EXPECT_EQ(base().getSomeThingLevel(1), 1);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
