/*
 * Sends the three prize commands through one helper, ask, which turns each reply into the event
 * paired with the command.
 */
#include "app/manager/LimitedPrize.h"

#include <memory>

#include "app/manager/DataEvents.h"
#include "engine/scene/Director.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

void LimitedPrize::getLimitedtimeDate() {
    ask("limit_info", kUpdateLimitedtimeData);
}

void LimitedPrize::sendLimitedtimeSignup() {
    ask("limit_signup", kSignupLimitedtimeData);
}

void LimitedPrize::sendLimitedtimeReceive() {
    ask("limit_receive", kReceiveLimitedtimeData);
}

void LimitedPrize::ask(std::string_view cmd, const Event<Json>& answer) {
    // Shared with the reply, which may arrive after ask has returned. While it is still true,
    // sendSign has not come back yet.
    auto calling = std::make_shared<bool>(true);
    sendSign(cmd, life_.bind([&answer, calling](const NetReply& reply) {
        // An error, a record that is not an object and an empty object are all announced as null.
        const bool present =
            links::hasData(reply) && reply.data->is_object() && !reply.data->empty() && !reply.err;
        Json record = present ? *reply.data : Json();
        if (!*calling) {
            bus::notify(answer, record);
            return;
        }
        // Answered within the call (a refused send): the screen hears it on the next frame.
        eng::Director::getInstance()->getScheduler().scheduleOnce(
            [&answer, record](float) { bus::notify(answer, record); }, nullptr, 0, {});
    }));
    *calling = false;
}

}  // namespace fw
