// The data manager of the lucky eggs: a slot of three eggs played by watching a rewarded
// video. The game server keeps a red-envelope pool shared by every player; the reply of the
// watched video carries the award, which becomes an award level, three symbols and a title.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/manager/ActivityLinks.h"
#include "app/manager/AdsEvents.h"
#include "engine/base/Json.h"
#include "mvc/HasSignals.h"

namespace fw {

// Award levels of a play.
namespace E_AwardLevels {
inline constexpr int ThreeMan = 1, TwoMan = 2, OneMan = 3, ThreeRed = 4, TwoRed = 5, OneRed = 6,
                     Other = 7;
}  // namespace E_AwardLevels

// The symbols on the eggs.
namespace E_ItemValue {
inline constexpr int Man = 1, Red = 2, Other = 3;
}  // namespace E_ItemValue

struct AwardLevel {
    int level;
    std::optional<double> multi;  // the pool multiplier of the level
    std::optional<double> count;  // the least red-envelope count of the level
    const char* title;
    std::optional<const char*> winLog;
};
// The levels in the order they are tried.
inline constexpr std::array<AwardLevel, 7> AwardLevelCfg{{
    {E_AwardLevels::ThreeMan, 5, std::nullopt, "财运亨通", ""},
    {E_AwardLevels::TwoMan, 3, std::nullopt, "吉星高照", ""},
    {E_AwardLevels::OneMan, 2, std::nullopt, "洪福天降", ""},
    {E_AwardLevels::ThreeRed, std::nullopt, 300, "大量红包", "幸运砸蛋奖励"},
    {E_AwardLevels::TwoRed, std::nullopt, 100, "中量红包", "幸运砸蛋奖励"},
    {E_AwardLevels::OneRed, std::nullopt, 1, "少量红包", "幸运砸蛋奖励"},
    {E_AwardLevels::Other, std::nullopt, 0, "未中奖", std::nullopt},
}};

class LuckEggsDataMgr {
  public:
    static constexpr const char* kName = "LuckEggsDataMgr";
    // The server's error: no plays left today.
    static constexpr std::int64_t kNoPlaysLeft = 0xa0;

    LuckEggsDataMgr();

    // Back to the state before any login; drops the subscriptions.
    void reset();
    // Subscribes to the video results and the day change, unless subscribed.
    void listener();

    void reqViewData();
    void reqRecordData();
    // Starts a play: a rewarded video whose report carries the award.
    void reqOpenAward();

    int getLastTimes() const;
    bool checkCanSmash() const { return getLastTimes() > 0 && !bSmashing; }
    double getPoolScore() const;
    // The last winner, when there is one with a time.
    std::optional<eng::Json> getPrvUserInfo() const;
    const eng::Json& getRecordData() const { return recordData; }

    // The multiplier's text ("5%红包池") and the title of the first multiplier level not
    // above it (the first level's when none is).
    static std::pair<std::string, std::string> getMultiTitle(double multi);
    // The title of the first count level not above the count; empty when none is.
    static std::string getCountTitle(double count);

    struct Outcome {
        int level = E_AwardLevels::Other;
        std::optional<std::string> winLog;
    };
    static Outcome calculateAwardLevel(double multi, double count);
    static std::vector<int> calculateItemList(int level);

    ActivityLinks& links() { return links_; }

    // ---- state
    eng::Json viewInfo = eng::Json::object();
    bool bSmashing = false;
    eng::Json recordData = eng::Json::array();
    ScopedSubscription advListener;
    ScopedSubscription dayListener;

  private:
    void onVideo(const NetReply& reply, const AdRequest& request);
    void onDayChange();
    void setLastTimes(double left);

    ActivityLinks links_ = ActivityLinks::ofFrame();
    links::Lifetime life_;
};

}  // namespace fw
