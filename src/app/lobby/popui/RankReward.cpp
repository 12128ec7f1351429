/*
 * Lists the reward bands of one of two rankings, one row per band. onCreate takes the row template
 * out of the list and then selects the opening board; each tab press runs the same onChangeRank
 * with the button's tag. Rows are clones of template_, so it must be captured before the first
 * fill.
 */
#include "app/lobby/popui/RankReward.h"

#include "app/lobby/popui/ListRows.h"
#include "app/manager/RankDataMgr.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace fw {

namespace {

const RegisterView<RankReward> registration(RankReward::kPath);

constexpr const char* kList = "bg.ListView";

}  // namespace

RankReward::RankReward(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onChangeRank", [this](const HandlerCall& c) {
        // The button's tag is the board number, so the layout's tags have to match 1 and 2.
        if (c.sender) onChangeRank(c.sender->getTag());
    });
    handle("onClose", [this](const HandlerCall&) { closeView(); });
}

std::string RankReward::placesText(int best, int worst) {
    // A band of a single place shows one number, "第1名"; places 4 to 10 give "第4~10名".
    if (best == worst) return "第" + std::to_string(worst) + "名";
    return "第" + std::to_string(best) + "~" + std::to_string(worst) + "名";
}

void RankReward::onCreate(const EventArgs& args) {
    if (auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath(kList))) {
        if (eng::Node* item = list->getChildByName("listItem")) {
            // Stored before the list is emptied, because the list may hold the only other
            // reference to the row.
            template_ = item->self();
            list->removeAllItems();
        }
        list->setScrollBarEnabled(false);
    }
    const eng::Json board = args.json(0);
    // Without a numeric argument the board is 0, which leaves both tabs enabled and lists nothing.
    onChangeRank(board.is_number() ? board.get<int>() : 0);
}

void RankReward::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void RankReward::onChangeRank(int board) {
    for (int tab : {1, 2}) {
        const std::string name = "bg.Btn" + std::to_string(tab);
        // The chosen tab is disabled and the other enabled: board 1 turns Btn1 off and Btn2 on, so
        // the current board cannot be picked again.
        if (auto* w = dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath(name)))
            w->setEnabled(tab != board);
    }
    // Only a board with a tab is listed: the list says which tab it belongs to.
    if (board != 1 && board != 2) return;
    const auto* bands = RankDataMgr::getrankcg(board);
    auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath(kList));
    // Tested before the list is cleared, so a board without bands leaves the earlier rows in
    // place.
    if (!bands || !list || !template_) return;
    list->removeAllItems();
    for (const RankDataMgr::RewardRow& band : *bands) {
        eng::NodePtr row = template_->clone();
        // A clone copies the template's visibility, which may be off in the layout.
        row->setVisible(true);
        // rankMax is the better place, so the smaller number, and goes first.
        rows::setText(row.get(), "text_i", placesText(band.rankMax, band.rankMin));
        rows::setText(row.get(), "text_hb", tools::plainNumber(band.reward) + "元");
        list->pushBackCustomItem(row);
    }
}

std::size_t RankReward::rowCount() const {
    auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath(kList));
    // Counts the rows now in the list; 0 also when the layout has no list.
    return list ? list->getItemCount() : 0;
}

}  // namespace fw
