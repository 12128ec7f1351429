// The withdrawal activity as the base data holds it: the draws of four kinds that the game
// server grants, a draw, the activity balance (fen) and its withdrawal, and the pages of
// past withdrawals (`cash_activity`). Each answer is told on the bus ("WithdrawalCount",
// "WithdrawalAcivityLottery", "WithdrawalAcivityWithdrawal",
// "WithdrawalAcivityWithdrawalRecord"), never from within the call; a failure is shown
// as the server's or the connection's text and tells nothing, but the caller's `done`
// hears every outcome.
#pragma once

#include <cstdint>
#include <functional>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class WithdrawalActivity {
  public:
    static constexpr int kRecordPage = 30;
    // What a caller hears of its request: whether it was answered with data.
    using Done = std::function<void(bool answered)>;

    virtual ~WithdrawalActivity() = default;

    void getWithdrawalAcivityCount();
    void withdrawalAcivityLottery(int kind, Done done = {});
    void withdrawalAcivityWithdrawal(Done done = {});
    // A page of past withdrawals from `position` (0-based: the rows held).
    void withdrawalAcivityWithdrawalRecord(int position, Done done = {});
    // The activity balance in fen, as last answered.
    std::int64_t getWithdrawalActivitValue() const { return activityBalance_; }

  protected:
    void resetWithdrawalActivity() { activityBalance_ = 0; }
    // Sends a command of the activity's group.
    virtual int sendActivity(const char* cmd, const eng::Json& request, links::ReplyFn done) = 0;

  private:
    void ask(const char* cmd, const eng::Json& request,
             std::function<void(const NetReply& reply)> answered, Done done);
    void takeBalance(const eng::Json& record);

    std::int64_t activityBalance_ = 0;
    links::Lifetime life_;
};

}  // namespace fw
