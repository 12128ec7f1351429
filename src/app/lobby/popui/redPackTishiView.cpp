/*
 * Fills a popup with the player's avatar, nickname and luck value, then updates it from two app
 * events. onCreate subscribes first, asks the web service for the luck value and puts the starting
 * texts in place. onMyLucky changes just the luck text, while onLuckyRank sorts the board's rows
 * to work out the player's place and the gap to the top. Both turn to dropPlace when their data is
 * missing, and that relies on the label height stored by onCreate.
 */
#include "app/lobby/popui/redPackTishiView.h"

#include <algorithm>
#include <vector>

#include "G.h"
#include "app/lobby/popui/RankEvents.h"
#include "app/lobby/popui/RankView.h"
#include "app/manager/ActivityLinks.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/HttpNetwork.h"
#include "app/network/NetEvents.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<redPackTishiView> registration(redPackTishiView::kPath);

using eng::Json;

using eng::setText;

void show(eng::Node* node, bool on) {
    if (node) node->setVisible(on);
}

// A value as the web service sent it: a number without trailing zeros, a text as it is.
std::string valueText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return tools::plainNumber(act::number(value).value_or(0));
}

}  // namespace

redPackTishiView::redPackTishiView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickRank", [this](const HandlerCall&) { onClickRank(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

// Null when the layout, bgFrame or the named child is missing, so code that uses the node directly
// tests it first.
eng::Node* redPackTishiView::frame(const char* name) const {
    eng::Node* bg = getResourceNode() ? getResourceNode()->getChildByName("bgFrame") : nullptr;
    return bg ? bg->getChildByName(name) : nullptr;
}

void redPackTishiView::onCreate(const EventArgs&) {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The event handlers hold a weak reference, so a subscription doesn't keep the popup alive;
    // once it is gone they do nothing.
    auto self = [weak]() -> redPackTishiView* {
        auto p = weak.lock();
        return p ? static_cast<redPackTishiView*>(p.get()) : nullptr;
    };
    connections.push_back(G::app().on(kBankMyLucky, [self](const Json& reply) {
        if (auto* v = self()) v->onMyLucky(reply);
    }));
    connections.push_back(G::app().on(kBankLuckyRank, [self](const Json& reply, int state) {
        if (auto* v = self()) v->onLuckyRank(reply, state);
    }));
    if (G::hasFrame()) G::HttpNetwork().requestMyLucky();
    const BaseDataMgr& base = G::BaseDataMgr();
    eng::Node* head = frame("head_sp");
    if (head) tools::cacheClippingHeadIcon(head->self(), base.headurl, kHeadMask);
    show(frame("Image_2"), false);
    setText(frame("name"), base.name);
    if (eng::Node* name = frame("name"); head && name) {
        // The avatar and the nickname beside it stand together in the middle.
        const float width = name->getContentSize().width;
        // Half of the nickname's width plus a gap of 24: a width of 96 moves the avatar 60 to the
        // left.
        head->setPosition({head->getPosition().x - (24 + width) / 2, head->getPosition().y});
    }
    setText(frame("luck"), "0");
    setText(frame("t4"), kExplain);
    // The designed height is kept because dropPlace measures from it.
    if (eng::Node* place = frame("t1")) placeY_ = place->getPosition().y;
    show(frame("t1"), false);
    show(frame("t2"), false);
}

void redPackTishiView::dropPlace() {
    // Measured from the stored height, not the current one, so repeated replies don't add up: 300
    // becomes 290 each time.
    if (eng::Node* place = frame("t1"))
        place->setPosition({place->getPosition().x, placeY_ - kPlaceDrop});
    show(frame("t2"), false);
}

void redPackTishiView::onMyLucky(const Json& reply) {
    const Json* data = act::member(reply, "data");
    const Json* value = data ? act::member(*data, "HotVal") : nullptr;
    if (!value) return dropPlace();
    setText(frame("luck"), valueText(*value));
}

void redPackTishiView::onLuckyRank(const Json& reply, int state) {
    if (state != 1) return;
    const Json* data = act::member(reply, "data");
    const Json* list = data ? act::member(*data, "RankList") : nullptr;
    if (!list || !list->is_array()) return dropPlace();
    // The reply is const, so the rows are copied before sorting.
    std::vector<Json> rows(list->begin(), list->end());
    auto valueOf = [](const Json& row) { return act::number(act::field(row, "val")).value_or(0); };
    // Highest value first. Rows with equal values keep the order of the reply, and a row without a
    // readable value counts as 0.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Json& a, const Json& b) { return valueOf(a) > valueOf(b); });
    const double king = rows.empty() ? 0 : valueOf(rows.front());
    const auto me = static_cast<double>(G::BaseDataMgr().uid());
    double mine = 0;
    std::size_t place = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row without a readable uid compares unequal and is skipped. The first match ends the
        // search, so of duplicate rows the highest counts.
        if (act::number(act::field(rows[i], "uid")) != me) continue;
        mine = valueOf(rows[i]);
        place = i + 1;
        break;
    }
    setText(frame("luck"), tools::plainNumber(mine));
    // With values 80, 50 and 30 and the player at 50, the place is 2 and the gap 30. A player not
    // on the list keeps place 0 and value 0, so the gap is the full 80 and the place reads 100+.
    setText(frame("t2"), place == 1 ? "幸运王" : "比幸运王低" + tools::plainNumber(king - mine));
    setText(frame("t1"), "幸运榜No." + (place ? std::to_string(place) : std::string("100+")));
    show(frame("t1"), true);
    show(frame("t2"), true);
}

void redPackTishiView::onClickRank() {
    ViewPtr rank = G::app().createView(RankView::kPath);
    if (!rank) return;
    addChild(rank, kRankDepth);
    // The board is chosen before showView runs. A view of another type is still shown, just
    // without that choice.
    if (auto* screen = dynamic_cast<RankView*>(rank.get())) screen->setPanelType(kRankBoard);
    rank->showView();
}

void redPackTishiView::onClose() {
    closeView();
}

}  // namespace fw
