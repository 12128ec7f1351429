/*
 * Shows the avatar frames in a grid, tracks the selected one and asks the personal centre to
 * change it. Frames count from 1 here while the centre's head index counts from 0, so inUse adds 1
 * and calls to the centre subtract 1. onCreate reads the level, builds the grid and only then
 * selects the frame in use, because selection needs the filled cells_. Confirming only sends the
 * request; the kUpdateHeadIdx event closes the picker.
 */
#include "app/lobby/popui/HeadLayer.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/manager/PersonalCenterEvents.h"
#include "app/models/MainGame.h"
#include "app/tools/Utilities.h"
#include "app/tools/ccfix.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<HeadLayer> registration(HeadLayer::kPath);

// How the selected cell is drawn: dimmed.
const eng::Color3B kDimmed{150, 150, 150};
const eng::Color3B kNormal{255, 255, 255};

PersonalCenterDataMgr& centre() {
    return G::MainGame().get<PersonalCenterDataMgr>();
}

// Needs a frame from 1 to 8: frame 3 reads index 2, level 30.
int unlockLevel(int frame) {
    return HeadLayer::UnlockHeadLvs[static_cast<std::size_t>(frame - 1)];
}

}  // namespace

HeadLayer::HeadLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnDetermine", [this](const HandlerCall&) { onBtnDetermine(); });
}

// The range is tested before the table is read. Frame 4 is closed at level 49 and open at 50.
bool HeadLayer::isUnlocked(int frame, int level) {
    return frame >= 1 && frame <= kFrames && level >= unlockLevel(frame);
}

std::string HeadLayer::hintFor(int frame, int level) {
    if (isUnlocked(frame, level)) return kChooseHint;
    return std::to_string(unlockLevel(frame)) + kLockedSuffix;
}

void HeadLayer::onCreate(const EventArgs& /*args*/) {
    // Held at 1 or more so that frame 1 is open. The locks and hints keep this level while the
    // picker is shown.
    level_ = std::max(1, G::BaseDataMgr().getLevel());
    buildGrid();
    if (isUnlocked(inUse(), level_)) onBtnItem(inUse());
    personal::closeOnTap(*this, "Button_close");
    connections.push_back(G::app().on(kUpdateHeadIdx, [this] {
        G::app().showFadeOnTop(kChanged);
        closeView();
    }));
}

eng::Widget* HeadLayer::cell(int frame) const {
    return frame >= 1 && frame <= kFrames ? cells_[static_cast<std::size_t>(frame - 1)] : nullptr;
}

int HeadLayer::inUse() const {
    return centre().getHeadIdx() + 1;
}

void HeadLayer::buildGrid() {
    auto* list = personal::partAs<eng::ListView>(*this, "ListView_head");
    if (!list) return;
    eng::NodePtr row = personal::takeTemplate(*list, "Panel_row");
    if (!row) return;
    // Rounds up: (8 + 3 - 1) / 3 = 3 rows, so nine cells exist and the ninth is hidden.
    const int rows = (kFrames + kColumns - 1) / kColumns;
    for (int r = 0; r < rows; ++r) {
        eng::NodePtr copy = row->clone();
        for (int k = 1; k <= kColumns; ++k) {
            auto* cell =
                dynamic_cast<eng::Widget*>(copy->getChildByName("Button_item" + std::to_string(k)));
            if (!cell) continue;
            const int frame = r * kColumns + k;
            cell->setVisible(frame <= kFrames);
            if (frame <= kFrames) fillCell(*cell, frame);
        }
        list->pushBackCustomItem(copy);
    }
    list->doLayout();
}

void HeadLayer::fillCell(eng::Widget& cell, int frame) {
    // A plain pointer to a cell in the list's row. A frame whose cell was not found stays null,
    // and onBtnItem ignores it.
    cells_[static_cast<std::size_t>(frame - 1)] = &cell;
    cell.setTag(frame);
    if (auto* image = dynamic_cast<eng::ImageView*>(cell.getChildByName("Image_frame"))) {
        image->loadTexture(centre().getHead(frame - 1));
    }
    if (eng::Node* lock = cell.getChildByName("Image_lock")) {
        lock->setVisible(!isUnlocked(frame, level_));
    }
    ccfix::onClicked(
        cell, [this, frame](eng::Widget&) { onBtnItem(frame); }, true);
}

// Selecting the same frame again does nothing. The sound needs an earlier selection, so the
// automatic one in onCreate is silent.
void HeadLayer::onBtnItem(int frame) {
    eng::Widget* chosen = cell(frame);
    if (!chosen || selected_ == frame) return;
    if (selected_) {
        tools::playPressButtonSound();
        if (eng::Widget* before = cell(*selected_)) before->setColor(kNormal);
    }
    selected_ = frame;
    chosen->setColor(kDimmed);
    personal::setText(personal::part(*this, "Text_title"), hintFor(frame, level_));
}

void HeadLayer::onBtnDetermine() {
    tools::playPressButtonSound();
    // With nothing selected, confirming counts as choosing frame 1.
    const int frame = selected_.value_or(1);
    if (frame == inUse()) {
        G::app().showFadeOnTop(kSameFrame);
    } else if (isUnlocked(frame, level_)) {
        // Frame 4 is sent as index 3; the picker stays open until the change is announced.
        centre().sendheadid(frame - 1);
    } else {
        G::app().showFadeOnTop(kLockedFrame);
    }
}

}  // namespace fw
