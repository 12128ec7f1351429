// The marquee data: the store of the system notices the game server pushes, which the
// marquee bars show ahead of every other line. The store lives for the whole run.
#pragma once

#include <functional>
#include <optional>

#include "app/manager/SystemNoticeStore.h"
#include "engine/base/Json.h"

namespace fw::MarqueeData {

// The process's notice store, made on first use.
SystemNoticeStore& systemNotices();
// Keeps each notice {noticId, tm_strart, tm_end, msg} of the list by its id.
void addSystemMsg(const eng::Json& notices);
// A current notice by the running server time, or nothing.
std::optional<SystemNotice> popSystemMsg();

// The marquee lines of a kind (1 lobby, 2 invitation, 3 work, 4 wallet, 6 dividends, 7 cash
// draw); an empty list until the lines are generated.
inline eng::Json getMarqueeData(int /*kind*/) {
    return eng::Json::array();
}
// The lottery lines, handed to the callback (at once or later).
inline void getMarqueeLotto(const std::function<void(const eng::Json& lines)>& callback) {
    if (callback) callback(eng::Json::array());
}

}  // namespace fw::MarqueeData
