// The data manager of the manor, the invitation estate: the manor wallet and the settings
// of the direct rebate (the base record of the web service), the player's apprentices with
// the contribution each earned, the player's own inviter (the superior) and the
// contribution records of the last days. It loads them over the socket (group `manor`) and
// the web service, collects contribution into the wallet, claims rebates, and tells the
// manor's screens of every change on the bus (app/manager/ManorEvents.h). Replies that come
// after the manor scene has closed still update it: it outlives every screen.
//
// Amounts count 10000 units to the yuan; list indexes count from 1.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/manager/ManorRecords.h"
#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class ManorDataMgr {
  public:
    static constexpr const char* kName = "ManorDataMgr";
    // How long a base record is served again without asking (wall-clock seconds).
    static constexpr double kBaseThrottle = 5;
    // The least time between two page replies and the next page (monotonic seconds).
    static constexpr double kPageThrottle = 0.5;
    static constexpr double kRecordsCache = 2;
    static constexpr double kCollectAllPause = 3;
    // The records a collection for all keeps, and the index the popup's records start at.
    static constexpr std::size_t kKeptAfterCollectAll = 12;
    static constexpr int kPopupOffset = 3;
    static constexpr int kFlags = 9;

    struct Links {
        links::SendFn send;
        links::WebGetFn webGet;
        std::function<std::string()> webBase;
        std::function<std::int64_t()> uid;
        std::function<void(const std::string& text)> toast;
    };
    struct UserPage {
        std::int64_t maxUid = 1;  // the next page's cursor
        bool isRequest = false;
        int addCount = 0;
        std::optional<double> refreshTime;  // monotonic time of the last page reply
        // A page brought no apprentice not yet listed: the cursor cannot move, so no page
        // is asked for again until the paging is reset.
        bool atEnd = false;
    };
    struct Records {
        std::vector<ManorResearchRow> list;
        bool isRefresh = false;
        std::optional<double> refreshTime;  // wall-clock second of the last reply
    };
    struct SkillValueClaim {
        bool isRefresh = false;
        std::optional<double> clickTime;  // wall-clock time of the last collection request
    };
    using Done = std::function<void(bool)>;
    using Flags = std::array<bool, kFlags + 1>;  // [1] .. [9]; [0] unused

    ManorDataMgr();
    Links& links() { return links_; }

    // State, all of it cleared by reset. (No screen of this system reads the request
    // interval, the withdrawal limit or the third-level list; the reset keeps them empty.)
    double requestInterval = 0;
    double withdrawLimit = 0;
    double draw_condition = 10000;
    int draw_num = 10;
    double draw_val = 10000;
    int friend_draw_num = 0;
    // The last base record (`data` of "getmytopscientist") with `rTime`, the wall-clock
    // second it arrived.
    std::optional<eng::Json> baseData;
    std::optional<eng::Json> bindUser;
    std::vector<ManorApprentice> twoUserData;
    UserPage twoUserPage;
    std::vector<ManorApprentice> threeUserData;
    UserPage threeUserPage;
    Records researchRecordData;
    SkillValueClaim isRefreshSkillValue;

    void reset();
    // The day change: today's contributions become yesterday's and the base record old.
    void resetByWeeHours();
    // The lobby tick's per-frame hook: the manager keeps no timer of its own.
    void updateTime(double /*dt*/) {}

    // The whole manor for the scene: the superior, the base record, the first page.
    void requestManorData();
    void requestManorBaseData(bool forWallet, Done done = {});
    void requestBindUser(Done done = {});
    const std::optional<eng::Json>& getBindUserData() const { return bindUser; }

    void requestTwoUserData();
    // The paging cursor back to the start; "all" also empties the list, any other kind
    // keeps its first 12 records.
    void resetTwoUserData(std::string_view kind = {});
    const std::vector<ManorApprentice>& getTwoUserData() const { return twoUserData; }
    int getTwoUserCount() const;
    int getTwoUserCurPagePeopleNum() const;
    ManorStraightBack getStraightBackData() const;
    bool isCanGetAllUserSkillValue() const;
    bool isShowBtnManorDot() const { return isCanGetAllUserSkillValue(); }

    // Collects contribution: "all" (index 0) or "mid" for the record at the list index;
    // from the popup the index counts the popup's records, which start at list index 4.
    void requestGetSkillValueData(const std::string& kind, int index, bool fromPopup);
    void resetUserSkillValue(const std::string& kind, int index, double amount);
    // Where a collection for all found contribution: flag min(i, 7) for every list index
    // i that had some, and flag 7 for what no listed record had when the player has more
    // than six apprentices.
    Flags resetAllUserSkillValue(double amount);

    void requestManorComeBackReward(std::int64_t uid, int index);
    void setRewardStatus(int index);

    double getWalletMoney();
    void addWalletMoney(double amount, bool silent = false);
    void refreshWalletMoney();

    void requestResearchRecordData();

    // The amount in yuan with two decimals, cut rather than rounded (15000 → "1.50").
    static std::string switchSkillUnit(double amount);

  private:
    bool baseIsFresh() const;
    ManorApprentice* record(int index);
    bool someContribution() const;
    void onBaseReply(const std::optional<eng::Json>& reply, bool forWallet, const Done& done);
    void mergePage(const eng::Json& list);
    void onCollected(const NetReply& reply, const std::string& kind, int index, bool fromPopup);
    void onRebate(const std::optional<eng::Json>& reply, int index);
    void onResearch(const NetReply& reply);
    void tellRedTip() const;
    std::string url(const char* action,
                    const std::vector<std::pair<std::string, std::int64_t>>& keys) const;

    Links links_;
    links::Lifetime life_;
    // The uids of the last base record's apprentice list, kept to restore them when the
    // base record is served again.
    std::vector<std::int64_t> topUids_;
};

}  // namespace fw
