// The limited-time prize of the base data manager: a red envelope the player signs up for
// on one server day and claims, after a rewarded video, on a later one. Each request is
// answered by one event on the bus, never from within the call (a refused send answers on
// the next frame): "updateLimitedtimeData", "SignupLimitedtimeData", "ReceiveLimitedtimeData"
// with the server's record, or null when none came.
#pragma once

#include <string_view>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

class LimitedPrize {
  public:
    virtual ~LimitedPrize() = default;

    // The prize record {redbag_count in fen, days (the server day signed up on, 0 none),
    // need_watch} that the prize screen last handed back when it closed.
    eng::Json limitedtimeData;

    // The prize record (`sign.limit_info`).
    void getLimitedtimeDate();
    // Signs up for today (`sign.limit_signup`): {result}, 0 for success.
    void sendLimitedtimeSignup();
    // Claims the prize after its video (`sign.limit_receive`): {redbag_count} claimed.
    void sendLimitedtimeReceive();
    // The screen closed with this record: kept for whoever shows the prize next.
    void Showicon(const eng::Json& record) { limitedtimeData = record; }

  protected:
    // Sends a command of the `sign` group without fields.
    virtual int sendSign(std::string_view cmd, links::ReplyFn done) = 0;

  private:
    void ask(std::string_view cmd, const Event<eng::Json>& answer);

    links::Lifetime life_;
};

}  // namespace fw
