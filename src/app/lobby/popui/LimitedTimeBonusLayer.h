// The limited-time dividend fruits: each fruit's value grows from nothing to its full amount
// over its maturing time, counted down second by second; a ripe fruit is claimed with its
// button and the reward popup shows what went into the estate wallet. The record button
// opens the past claims, the rules button a rules panel.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "app/tools/PopupView.h"
#include "mvc/ViewBase.h"

namespace fw {

class LimitedTimeBonusLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LimitedTimeBonusLayer";
    static constexpr const char* kLayout = "fenhonguo/LimitedTimeBonusLayer.csb";
    static constexpr const char* kRulesLayout = "fenhonguo/LimitedTimeBonusHelp.csb";
    static constexpr const char* kRulesText = "fenhonguo/helpx.txt";
    static constexpr const char* kTips = "超过一个月未领取的限时分红果奖励将消失";
    static constexpr int kPopupDepth = 999;
    static constexpr int kRulesDepth = 4096;
    static constexpr int kKinds = 4;
    static constexpr std::array<const char*, kKinds> kNames{"万法奇异果", "天山雪莲果",
                                                            "妙绝人参果", "七彩琉璃果"};

    // One fruit as the server sends it (`info` of a list item); times in server seconds
    // without the zone shift, values in fen.
    struct Fruit {
        int id = 0;
        int type = 0;
        std::int64_t limitTime = 0;
        std::int64_t getTime = 0;
        std::int64_t redbagCount = 0;
        static Fruit from(const eng::Json& info);
    };
    struct Row {
        Fruit fruit;
        std::int64_t surplusTime = 0;
        eng::Node* node = nullptr;
    };

    // The kind's index (0 to 3) of a fruit type; other types count as the first kind.
    static int kindOf(int type);
    // Seconds left until the fruit is ripe at the (zone-shifted) server time `now`; never
    // below 0.
    static std::int64_t secondsLeft(const Fruit& fruit, double now);
    // The value grown so far, in fen: the share still to grow is rounded up to a whole fen.
    // A fruit without a maturing time is ripe.
    static std::int64_t grownFen(const Fruit& fruit, std::int64_t left);
    // "12.34元" of an amount in fen.
    static std::string yuanOfFen(std::int64_t fen);
    // Server seconds as China time "YYYY/MM/DD hh:mm:ss", whatever the device's zone.
    static std::string chinaTime(std::int64_t serverSeconds);

    LimitedTimeBonusLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "LimitedTimeBonusLayer"; }

    void onCreate(const EventArgs& args) override;
    void onBtnGet(int id);
    void onBtnExplain();
    void onBtnRecord();
    void onBtnClose();
    // One second of the countdown.
    void tick();

    const std::map<int, Row>& rows() const { return rows_; }
    bool timerRunning() const { return timer_; }
    eng::Node* find(const char* path) const;
    tools::PopupWidget* rules() const { return rules_.get(); }

  private:
    void onInfo(const eng::Json& items);
    void onClaimed(const eng::Json& answer);
    void onClaimFailed(int id);
    void resetListViewBonus();
    void drawRow(Row& row);
    void refreshEmpty();
    void startTimer();
    void stopTimer();
    void buildRules();

    std::vector<Fruit> bonusDataList_;
    std::map<int, Row> rows_;
    std::set<int> claiming_;
    eng::NodePtr template_;
    bool timer_ = false;
    tools::PopupWidgetPtr rules_;
};

}  // namespace fw
