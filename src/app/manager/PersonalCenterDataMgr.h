// The data manager of the personal centre: the paged record lists of red packets, gold
// coins and water drops, the withdrawals and a withdrawal request, the withdrawal options,
// the clock-in withdrawal, the count of invitees meeting a condition; the head-frame index
// and its image, the award source texts and the withdrawal counters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/ActivityLinks.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"
#include "mvc/HasSignals.h"

namespace fw {

class PersonalCenterDataMgr {
  public:
    static constexpr const char* kName = "PersonalCenterDataMgr";
    static constexpr int kWithdrawOptions = 10;
    static constexpr int kHeadFrames = 8;
    // An invitee count younger than this is answered from the held record.
    static constexpr double kSonCountReuseSeconds = 30;

    // One row of a record list.
    struct Row {
        std::string date;
        eng::Json count;
        std::string source;
    };
    struct WithdrawRow {
        eng::Json money;
        std::string date;
        std::string status;
    };

    // What the manager needs besides the socket; tests put fakes in.
    struct Links {
        ActivityLinks server = ActivityLinks::ofFrame();
        std::function<double()> monotonic;
        // Lowers the red-envelope balance by a withdrawn value.
        std::function<void(double value)> withdrawRedEnvelopes;
        // The player's "first withdrawal shown" flag of the local settings; setting it saves.
        std::function<int()> firstWithdrawShown;
        std::function<void()> markFirstWithdrawShown;
        static Links ofFrame();
    };

    PersonalCenterDataMgr();
    ~PersonalCenterDataMgr() { closeTimer(); }
    PersonalCenterDataMgr(const PersonalCenterDataMgr&) = delete;
    PersonalCenterDataMgr& operator=(const PersonalCenterDataMgr&) = delete;

    // The state of a new login.
    void reset();

    // Pages of records: `start` counts from 1 (default: after the held rows).
    void sendRedPack(std::optional<int> start = std::nullopt, int count = 10);
    void sendGold(std::optional<int> start = std::nullopt, int count = 10);
    void sendWater(std::optional<int> start = std::nullopt, int count = 10);
    void sendWithdrawRecord();
    void sendWithdraw(const eng::Json& id, double value, const eng::Json& money, double cashNum);
    void sendPersonWithdrawInfo();
    void sendClockInWithdrawInfo();
    void sendClockInWithdraw(const eng::Json& id);
    void sendSonCount(int type, const eng::Json& value);

    std::vector<Row>& getredPackData() { return redPackData; }
    std::vector<Row>& getgoldData() { return goldData; }
    std::vector<Row>& getwaterData() { return waterData; }
    std::vector<WithdrawRow>& getwithdrawData() { return withdrawData; }
    double getthumbsup() const { return thumbsup; }

    static std::string getStatusStr(int status);
    // A time in seconds as "%Y-%m-%d %H:%M:%S", written as UTC.
    static std::string getTimeStr(double seconds);
    static std::string getAwardSource(const eng::Json& source);
    // The text of a withdrawal's status; empty for an unknown one.
    static std::string withdrawStatus(const eng::Json& cashStatus);

    void setHeadIdx(std::optional<int> idx) {
        if (idx) head = *idx;
    }
    int getHeadIdx() const { return head; }
    // The image of a head frame (the player's own by default).
    std::string getHead(std::optional<int> idx = std::nullopt) const;
    // Asks the server for the frame it keeps for the player; sent at every login (the
    // frame is 0 until the answer comes, and stays 0 when none comes).
    void requestHeadIdx();
    // Asks the server to change the frame to the 0-based index: on success keeps it and
    // emits "updateHeadIdx"; otherwise the frame stays and the player is told why. A change
    // asked while another is on its way is ignored.
    void sendheadid(int index);
    bool isChangingHead() const { return changingHead_; }

    void setGeneralWithdraw(std::optional<std::vector<double>> counters = std::nullopt);
    // Adds one at the position (from 1) when it exists.
    void setGeneralWithdrawIdx(int position);
    std::vector<double>& getGeneralWithdraw() { return general_withdraw; }

    // A one-second repeating timer calling `tick`, unless it already runs.
    void restartTimer(std::function<void()> tick);
    void closeTimer();

    Links& links() { return links_; }

    // ---- state
    std::vector<Row> redPackData, goldData, waterData;
    // The last page's request failed (a server error or no answer): it added nothing.
    bool pageFailed = false;
    std::vector<WithdrawRow> withdrawData;
    int head = 0;
    std::vector<double> general_withdraw;
    std::optional<eng::Json> clockininfo;
    std::optional<eng::Json> ordinarywithdrawal;
    std::optional<eng::Json> personwithdrawinfo;
    double thumbsup = 0;
    // The withdrawal awaiting its reply.
    eng::Json withdrawId;
    double withdrawValue = 0;
    double withdrawCashNum = 0;

  private:
    void sendPage(const char* cmd, const Event<>& event, std::vector<Row>& list,
                  std::optional<int> start, int count);
    void onWithdraw(const NetReply& reply);

    Links links_ = Links::ofFrame();
    links::Lifetime life_;
    std::optional<double> sonCountAt_;
    bool timerRuns_ = false;
    bool changingHead_ = false;
    // Hears the login that asks for the frame; made again at each reset.
    ScopedSubscription loginListener_;
};

}  // namespace fw
