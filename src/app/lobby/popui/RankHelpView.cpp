/*
 * Puts a fixed rules text into the layout's scrolling list and plays the scale animation once the
 * enter transition has finished.
 */
#include "app/lobby/popui/RankHelpView.h"

#include "app/tools/PopupAnimation.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<RankHelpView> registration(RankHelpView::kPath);

}  // namespace

// Display text only: nothing in this view applies the limits it names, such as the top 100 places
// or 20 videos a day. Neighbouring literals join into one string, so rule 2 stays on one line and
// each "\n" ends a rule.
const char* const RankHelpView::kRules =
    "1.积分排行榜按玩家每天领取过关红包获得的积分排名，每天前100名可获得奖励；\n"
    "2.积分来源：每天的过关玩法中会随机出现幸运红包，观看幸运红包视频可获得积分，每天前20次"
    "有效；\n"
    "3.奖励发放：每天0点自动结算前一天的排名奖励；\n"
    "4.排行榜每10分钟刷新一次；\n"
    "5.结算的奖励直接发放到\"兑换提现\"余额中！\n";

RankHelpView::RankHelpView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { closeView(); });
}

void RankHelpView::onCreate(const EventArgs&) {
    // Without a text node at this path the layout's own content stays as it is.
    if (auto* t =
            dynamic_cast<eng::Text*>(getResourceNode()->getChildByPath("bg.ListView.Text13_0"))) {
        t->setString(kRules);
    }
}

void RankHelpView::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

}  // namespace fw
