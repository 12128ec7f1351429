// The marquee data: the store of the system notices the game server pushes, which the
// marquee bars show ahead of every other line, and the other lines of the bars
// (MarqueeLines.h). Both live for the whole run.
#pragma once

#include <functional>
#include <optional>

#include "app/manager/MarqueeLines.h"
#include "app/manager/SystemNoticeStore.h"
#include "engine/base/Json.h"

namespace fw::MarqueeData {

// The process's notice store, made on first use.
SystemNoticeStore& systemNotices();
// Keeps each notice {noticId, tm_strart, tm_end, msg} of the list by its id.
void addSystemMsg(const eng::Json& notices);
// A current notice by the running server time, or nothing.
std::optional<SystemNotice> popSystemMsg();

}  // namespace fw::MarqueeData
