/*
 * Shows numbered log lines in a table, with a tap layer that hides it, as two separate children of
 * the running scene. The scene owns the nodes and the view keeps weak handles, so they are built
 * again after a scene change and reused otherwise. The table callbacks share one line store with
 * show, which overwrites it in place and then reloads the table.
 */
#include "mvc/LogView.h"

#include "app/tools/ListViewTools.h"
#include "app/tools/PopupAnimation.h"
#include "engine/scene/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableView.h"

namespace fw {

namespace {

constexpr int kBackdropOpacity = 175;
constexpr int kCloserOpacity = 50;
constexpr float kBottomMargin = 100.f;
constexpr float kFontSize = 18.f;
constexpr float kTextMargin = 20.f;
constexpr float kCellPadding = 10.f;
constexpr const char* kFont = "fonts/ziti.ttf";

// Numbers start at one: index 0 holding "start" gives "1>start". The index is not checked and must
// be below the line count.
std::string cellText(const std::deque<std::string>& lines, std::size_t index) {
    return std::to_string(index + 1) + ">" + lines[index];
}

// Serves both drawing and measuring, so the wrapped height agrees in both. A width of 640 wraps at
// 620.
std::shared_ptr<eng::Label> cellLabel(const std::string& text, float width) {
    auto label = eng::Label::createWithTTF(text, kFont, kFontSize);
    label->setMaxLineWidth(width - kTextMargin);
    label->setAlignment(eng::TextHAlignment::CENTER);
    return label;
}

}  // namespace

bool LogView::isShown() const {
    auto holder = holder_.lock();
    return holder && holder->isVisible() && holder->getParent();
}

void LogView::show(const std::deque<std::string>& lines) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    *lines_ = lines;
    // A holder left in another scene does not count. After build the handles can be locked,
    // because the scene now owns the nodes.
    if (!holder_.lock() || holder_.lock()->getParent() != scene) build(*scene);
    holder_.lock()->setVisible(true);
    closer_.lock()->setVisible(true);
    if (auto list = std::dynamic_pointer_cast<eng::TableView>(list_.lock())) list->reloadData();
}

void LogView::build(eng::Scene& scene) {
    eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    // A screen 1136 high gives a list 1036 high, moved up by 100.
    eng::Size area{screen.width, screen.height - kBottomMargin};

    // The list fills the screen above a strip left free at the bottom.
    auto holder = eng::Node::create();
    holder->setPosition(0.f, kBottomMargin);
    auto backdrop = tools::createShelterLayer(kBackdropOpacity, area);
    backdrop->setAnchorPoint({0.f, 0.f});
    holder->addChild(backdrop);
    // Copies the pointer, not the lines, so the callbacks see what a later show assigns.
    auto lines = lines_;
    auto list = tools::createListView(
        area, eng::Size{screen.width, kFontSize},
        [lines, width = screen.width](eng::TableViewCell& cell, std::size_t index) {
            // Drops any label the cell still carries from another line.
            cell.removeAllChildren();
            auto label = cellLabel(cellText(*lines, index), width);
            eng::Size text = label->getContentSize();
            // Half the cell height computed below: a text 24 high gets a cell of 34 and sits at
            // 17.
            label->setPosition(width / 2, (text.height + kCellPadding) / 2);
            cell.addChild(label);
        },
        [lines] { return lines->size(); });
    // Replaces the fixed one-line size given above, since wrapped lines differ in height; each
    // query lays out a temporary label.
    list->dataSource().cellSizeForIndex = [lines, width = screen.width](eng::TableView&,
                                                                        std::size_t index) {
        float h = cellLabel(cellText(*lines, index), width)->getContentSize().height;
        return eng::Size{width, h + kCellPadding};
    };
    holder->addChild(list);
    scene.addChild(holder, kDepth);

    std::weak_ptr<eng::Node> weakHolder = holder;
    auto closer =
        tools::createShelterLayer(kCloserOpacity, screen, [weakHolder](eng::Widget& self) {
            if (auto h = weakHolder.lock()) h->setVisible(false);
            self.setVisible(false);
        });
    closer->setAnchorPoint({0.f, 0.f});
    scene.addChild(closer, kCloserDepth);

    holder_ = holder;
    closer_ = closer;
    list_ = list;
}

}  // namespace fw
