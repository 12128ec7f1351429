/*
 * Shows the apprentices that follow the first three in the manager's list, three to a row.
 * redraw() copies them into list_ and reloads the table, which calls rowCount() and fillRow(); it
 * runs once on creation and again on each matching data event. A per-frame update runs
 * checkPaging(), which asks the manager for more near the end of the list, using the bottomY_ that
 * redraw() last worked out.
 */
#include "app/manor/popup/MoreUser.h"

#include <algorithm>

#include "G.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/ManorEvents.h"
#include "app/manor/LandHead.h"
#include "app/manor/ManorScreenEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/ListViewTools.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<MoreUser> registration(MoreUser::kPath);

constexpr float kLineRise = 2;
constexpr const char* kLineName = "line";

ManorDataMgr& manor() {
    return G::MainGame().get<ManorDataMgr>();
}

// A tap on a head goes to the manor scene's handler of that name.
LandHead::Tapped toScene(const char* handler) {
    // Only the pointer is captured, so handler must outlive the head; the callers pass string
    // literals.
    return [handler](eng::Widget& control) {
        G::app().notify(kOnManorSceneEvent, std::string(handler), &control);
    };
}

}  // namespace

MoreUser::MoreUser(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void MoreUser::onCreate(const EventArgs& args) {
    if (const eng::Json kind = args.json(0); kind.is_string()) kind_ = kind.get<std::string>();
    eng::Node* root = getResourceNode();
    if (auto* tag = dynamic_cast<eng::Text*>(root->getChildByName("fontTag"))) {
        // The label leaves out the plots' three and stops at zero: 10 apprentices give 7, and 2
        // give 0.
        const int people = std::max(0, manor().getTwoUserCount() - kPlaces);
        tag->setString(std::to_string(people) + "人");
    }
    if (eng::Node* line = root->getChildByName("line")) {
        // line_ takes shared ownership before the node leaves its parent, so it survives as the
        // template that fillRow() clones.
        line_ = line->self();
        line->removeFromParent();
        line_->setVisible(false);
    }
    if (eng::Node* panel = root->getChildByName("tablePanel")) {
        const eng::Size view = panel->getContentSize();
        // A row is a third of the panel's height, so three rows fill the view.
        table_ = tools::createListView(
            view, eng::Size{view.width, view.height / kPlaces},
            [this](eng::TableViewCell& cell, std::size_t row) { fillRow(cell, row); },
            [this] { return rowCount(); }, true);
        if (table_) {
            table_->setPosition({0, 0});
            panel->addChild(table_);
        }
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    connections.push_back(G::app().on(kUpdateManorUserData, [weak](const std::string& kind) {
        auto self = weak.lock();
        if (self && (kind == "mid" || kind == "all")) static_cast<MoreUser&>(*self).redraw();
    }));
    // This first draw sets bottomY_ before the scheduled update starts comparing against it.
    redraw();
    if (table_)
        table_->scheduleUpdate([weak](float) {
            if (auto self = weak.lock()) static_cast<MoreUser&>(*self).checkPaging();
        });
}

std::size_t MoreUser::rowCount() const {
    const auto loaded = static_cast<std::size_t>(std::max(0, manor().getTwoUserCurPagePeopleNum()));
    // Rounds up so that a part-filled row counts: 7 loaded give (7 + 2) / 3 = 3 rows, and 0 give
    // none. The count covers the plots' three while list_ does not, so fillRow() must cope with
    // places past the end of list_.
    return (loaded + kPlaces - 1) / kPlaces;
}

void MoreUser::redraw() {
    const auto& all = manor().getTwoUserData();
    // The min keeps the start within the list when fewer than three apprentices are loaded; list_
    // is then empty.
    list_.assign(all.begin() + std::min<std::ptrdiff_t>(kPlaces, all.size()), all.end());
    if (table_) {
        const eng::Vec2 offset = table_->getContentOffset();
        const float before = table_->getInnerContainerSize().height;
        table_->reloadData();
        const float after = table_->getInnerContainerSize().height;
        // Content shorter than the view rests at a positive offset: a view of 600 over content of
        // 400 gives 200. Longer content ends at 0.
        bottomY_ = std::max(0.f, table_->getViewSize().height - after);
        // The offset is measured from the bottom, so growth has to be subtracted to hold the
        // visible rows still. If the height goes from 600 to 800, an offset of -100 becomes -300.
        // Both the offset and the old height must be read before reloadData().
        table_->setContentOffset({offset.x, offset.y - (after - before)});
    }
    if (eng::Node* hint = getResourceNode()->getChildByName("fontHint")) {
        if (auto* t = dynamic_cast<eng::Text*>(hint)) t->setString("当前没有徒弟");
        hint->setVisible(list_.empty());
    }
}

void MoreUser::checkPaging() {
    // With bottomY_ at 0, paging starts once the offset reaches -200. The request is repeated on
    // each update while the list stays within that reach.
    if (table_ && table_->getContentOffset().y >= bottomY_ - kPagingReach)
        manor().requestTwoUserData();
}

void MoreUser::fillRow(eng::TableViewCell& cell, std::size_t row) {
    const eng::Size size =
        cell.getContentSize().width > 0
            ? cell.getContentSize()
            : eng::Size{table_->getViewSize().width, table_->getViewSize().height / kPlaces};
    if (line_ && !cell.getChildByName(kLineName)) {
        eng::NodePtr line = line_->clone();
        line->setName(kLineName);
        line->setVisible(true);
        line->setPosition({size.width / 2, kLineRise});
        cell.addChild(line);
    }
    for (int place = 1; place <= kPlaces; ++place) {
        // Indexes start at 1 and run across the rows: row 2, place 1 is 2 * 3 + 1 = 7, which reads
        // list_[6].
        const int index = static_cast<int>(row) * kPlaces + place;
        const std::string name = "landHead" + std::to_string(place);
        eng::Node* node = cell.getChildByName(name);
        LandHead* head = nullptr;
        if (!node) {
            eng::NodePtr made = tools::createCSNodeWithEvent(LandHead::kLayout);
            made->setName(name);
            // Centres the heads in three equal columns, at 1/6, 3/6 and 5/6 of the width. The 6 is
            // twice kPlaces and must change with it.
            made->setPosition(
                {size.width * static_cast<float>(2 * place - 1) / 6, size.height / 2});
            made->setScale(kHeadScale);
            cell.addChild(made);
            auto attached = LandHead::attach(made, kind_, index, true);
            attached->addHeadClickListener(toScene("onHead"));
            attached->addSkillValueClickListener(toScene("onLandSkillValue"));
            attached->addReceiveClickListener(toScene("onUserReceive"));
            node = made.get();
            head = attached.get();
        } else {
            // A reused cell already has its heads and listeners, so only the index moves; adding
            // the listeners here would stack them up.
            head = LandHead::of(*node);
            if (head) head->setIndex(index);
        }
        const auto at = static_cast<std::size_t>(index - 1);
        // Places past the end are hidden, which also clears heads left from a cell's earlier row.
        node->setVisible(at < list_.size());
        if (head && at < list_.size()) head->setUserInfo(&list_[at], true);
    }
}

}  // namespace fw
