/*
 * Forwards notices to one store held in the process slot, so that adding and popping work on the
 * same list of notices.
 */
#include "app/manager/MarqueeData.h"

#include "G.h"

namespace fw::MarqueeData {

SystemNoticeStore& systemNotices() {
    auto& slot = G::process().systemNotices;
    if (!slot) slot = std::make_unique<SystemNoticeStore>();
    return *slot;
}

void addSystemMsg(const eng::Json& notices) {
    systemNotices().addSystemMsg(notices);
}

std::optional<SystemNotice> popSystemMsg() {
    return systemNotices().popSystemMsg();
}

}  // namespace fw::MarqueeData
