// The data manager of the dividend: the forty boss activation flags kept in the game
// server's key-value store, the notice to the server once all are activated, the dividend
// figures of the web service and the dividend withdrawal to WeChat. It keeps its state for
// the whole run (no login resets it).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/manager/ActivityLinks.h"
#include "engine/base/Json.h"

namespace fw {

class ShareBonusDataMgr {
  public:
    static constexpr const char* kName = "ShareBonusDataMgr";
    static constexpr int BossCount = 40;
    static constexpr const char* kRecord = "bonus";
    static constexpr const char* kBusy = "网络繁忙,请再试一次";

    // What the manager needs besides the socket and the web; tests put fakes in.
    struct Links {
        ActivityLinks server = ActivityLinks::ofFrame();
        std::function<std::int64_t()> ownUid;
        std::function<int()> playerLevel;
        std::function<std::string()> webBase;  // ends in "?action="
        // Store-review mode: nothing goes to the server.
        std::function<bool()> appStoreReview;
        static Links ofFrame();
    };

    ShareBonusDataMgr();

    // Activates boss `n` (1 to 40): false when already activated or out of range; else
    // stores the list and, when it completes the set within the activation level, tells the
    // server.
    bool activateZombie(int n);
    bool checkIsAllActivate() const;
    // The flags from the reply record of the stored list's download {stream_size, stream}.
    void reqActivateZombieList(const eng::Json& record);
    const std::vector<bool>& getActivateZombieList() const { return activateZombieList; }

    void setActivateLevel(double level) { activateLevel = level; }
    void setBonusValue(const eng::Json& value) { bounsVlue = value; }
    const eng::Json& getBonusValue() const { return bounsVlue; }
    const eng::Json& getBounsVlueCanWithdrawal() const { return bounsVlueCanWithdrawal; }
    const eng::Json& getWithdrawalSurplusDay() const { return withdrawalSurplusDay; }
    const eng::Json& getWithdrawalLevel() const { return withdrawalLevel; }

    // Fetches the dividend figures.
    void getShareBonusInfo();
    // Asks for the dividend withdrawal and shows the answer.
    void ShareBonusWithdrawal();

    Links& links() { return links_; }

    std::vector<bool> activateZombieList = std::vector<bool>(BossCount, false);
    double activateLevel = 0;
    eng::Json bounsVlue = 0;
    eng::Json bounsVlueCanWithdrawal = 0;
    eng::Json withdrawalSurplusDay = 0;
    eng::Json withdrawalLevel = 0;

  private:
    void upload();

    Links links_ = Links::ofFrame();
    links::Lifetime life_;
};

}  // namespace fw
