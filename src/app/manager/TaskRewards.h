// The server-side rewards the task manager holds beside the tasks: the piggy bank (videos
// put red-envelope vouchers into a pot whose savings of one server day can be collected on
// the next), the clock-in streak's reward steps, and the two web requests of the cash-coin
// withdrawal. Replies reach the screens as events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/manager/AdsEvents.h"
#include "app/manager/ServerLinks.h"
#include "app/network/WebUrl.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

class TaskRewards {
  public:
    // What the task manager needs of the world outside it. The defaults reach the frame's
    // services and the base record; tests put fakes in.
    struct Links {
        links::SendFn send;
        links::WebGetFn webGet;
        // The web service's base address, ending in "?action=".
        std::function<std::string()> webBase;
        std::function<std::int64_t()> uid;
        std::function<double()> serverTime;
        std::function<bool()> appStoreReview;
        std::function<void(int code)> showServerError;
        std::function<void(const std::string& text)> toast;
        // Sets the base record's clock-in streak.
        std::function<void(std::int64_t days)> setCardCombo;
    };

    // The withdrawal kind of a cash-coin withdrawal.
    static constexpr int kCashCoinWithdrawal = 5;

    TaskRewards();
    virtual ~TaskRewards() = default;
    TaskRewards(const TaskRewards&) = delete;
    TaskRewards& operator=(const TaskRewards&) = delete;

    Links& links() { return links_; }

    // ---- the piggy bank
    // {save_cash, last_save_cash, need_video}, as the server last sent it (zeros before).
    eng::Json jubaopenData;
    // The play id of the piggy-bank voice, kept by the piggy-bank screen.
    std::optional<int> jubaopeng;

    // A `saving_pot` reply record replaces the record.
    void setJubaopenDate(const eng::Json& record);
    // Asks the server for the record; a reply with data is stored, then "refreshPiggyBank"
    // and "updateJubaopenData" (the record).
    void getJubaopenDate();
    // Adds to today's savings `save_cash`.
    void AddJubaopenDate(double amount);
    // (amount, later): yesterday's savings, collectable now, or, when there are none,
    // today's, collectable tomorrow.
    std::pair<double, bool> getJubaopenNowDate() const;
    // Collects the savings; the reply's data (or nothing) goes out with
    // "ReceiveJubaopenData".
    void sendJubaopenReceive();

    // ---- clock-in
    // The reward steps {days, status (0 too short, 1 collected, 2 collectable), award}.
    eng::Json ClockinData = eng::Json::array();

    // A `clock_cfg` reply record: a non-empty `info` becomes the steps.
    void setClockinDate(const eng::Json& record);
    // Collects the step at `index` (from 0); "updataClick" gets the reply's data with `tag`
    // the step's place from 1, or nothing.
    void sendClockinReceive(int index);
    // Reports a finished clock-in day: the streak moves on and the steps it reaches open.
    void sendclockfinish();

    // ---- cash coins (web)
    // The withdrawal options; "CashRedata" gets the reply, or nothing.
    void sendCashdata();
    // A withdrawal of the option `cid`; "CashRedWithdrawal" gets the reply, or nothing.
    // `done`, when given, hears the reply (or null) first: the sender acts on its own
    // payment only, whoever else hears the event.
    void reqMessageCashRed(std::int64_t cid, std::function<void(const eng::Json& reply)> done = {});

    // The watched-video reply and its ad request go out unchanged with "WatchGuangGao".
    void AddscienceHardworks(const NetReply& reply, const AdRequest& request);

  protected:
    // True when the reply carries a server error; its text was shown.
    bool serverError(const NetReply& reply) const;
    int send(std::string_view group, std::string_view cmd, const eng::Json& request,
             links::ReplyFn done);
    bool reviewMode() const { return links_.appStoreReview && links_.appStoreReview(); }
    std::int64_t uid() const { return links_.uid ? links_.uid() : 0; }
    double serverTime() const { return links_.serverTime ? links_.serverTime() : 0; }

    links::Lifetime life_;

  private:
    void webAction(const char* action, const web::QueryKeys& keys, const Event<eng::Json>& event,
                   std::function<void(const eng::Json& reply)> done = {});

    Links links_;
};

}  // namespace fw
