// The thirty-day sign-in and the phone credit of the task manager, as the game server keeps
// them (the `sign` commands): the days signed so far and the server day of the last one,
// the phone-credit balance, the bound number, today's number changes and the exchange's
// price and level. The server decides every sign-in, binding and exchange; what is held here
// is its last answer (`requestSignInfo`), moved on by what this client did since.
//
// Day n of the grid is the n-th sign-in: a day without a sign-in is simply not counted, the
// next sign-in takes the next day. The first sign-in is free (`sendRegisterSignin`), every
// later one follows a watched video of the sign-in offer (`setdayTaskdata` tells the server).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/manager/TaskRewards.h"

namespace fw {

class TaskSignIn : public TaskRewards {
  public:
    static constexpr int kSignDays = 30;
    static constexpr double kDaySeconds = 86400;

    // ---- sign-in
    // Days signed so far, 0 to 30; day n is signed when n <= step.
    int step = 0;
    // Video sign-ins counted this run (nothing reads the count).
    int taskPass = 0;

    // True when today's sign-in is done.
    bool getdaytaskday() const;
    // True when all 30 days are signed.
    bool getsign() const { return step >= kSignDays; }
    // Records today's sign-in: today is signed and one more day counts. When the server has
    // not recorded it yet (a video sign-in), it is told (`sign.day_sign`).
    void setdayTaskdata();
    // One more video sign-in.
    void addTaskPass(int n) { taskPass += n; }
    // The first sign-in (`sign.register`): "SignupRegisterData" gets the reply's record, or
    // null when it was refused (whose text is shown) or lost.
    void sendRegisterSignin();

    // ---- phone credit (10000 units to the yuan)
    // The balance; unset until the server, or a phone-credit reward, told it.
    std::optional<double> phone_coin;
    // The bound number, 0 when none.
    std::int64_t phonenum = 0;
    // Number changes made today.
    int changenum = 0;
    // The price of one exchange and the level it needs.
    double needphinecoin = 0;
    int needleve = 0;

    // One exchange (`sign.coin_award`); the reply goes to `done` unchanged.
    void sendCoinAward(links::ReplyFn done);
    // Binds (kind 1) or changes (2) the number (`new_task.bind_phone`); on success the
    // number is kept (a change counted). The reply goes to `done` unchanged.
    void sendBindPhone(int kind, const std::string& number, links::ReplyFn done);

    // ---- the server's state
    // Asks for the sign-in and phone-credit state; `done` hears whether it came (a refusal's
    // text is shown, and for an opener waiting on `done` the connection's too).
    void requestSignInfo(std::function<void(bool ok)> done = {});
    // A `sign.info` reply record.
    void setSignInfo(const eng::Json& record);
    // A new day: no number changes made yet.
    void resetSignDay() { changenum = 0; }

  private:
    // The server day number of now.
    std::int64_t today() const;

    // The server day of the last sign-in.
    std::optional<std::int64_t> signDay_;
    // The day whose sign-in the server recorded on this client's first sign-in.
    std::optional<std::int64_t> recordedDay_;
};

}  // namespace fw
