/*
 * Shows a page of looping animations with a tick box whose state outlives the page. onCreate hangs
 * the timelines and the keeper in the layout's holders and sets the box from the local settings.
 * onBtnClose writes the box's state back before the view closes, so the box itself is the only
 * place the choice is held meanwhile.
 */
#include "app/lobby/popui/FhgGongnue.h"

#include <string>

#include "G.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/manager/LocalSettings.h"
#include "app/tools/LayoutTools.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/SkeletonAnimation.h"

namespace fw {

namespace {

const RegisterView<FhgGongnue> registration(FhgGongnue::kPath);

constexpr float kKeeperScale = 0.6f;
const eng::Vec2 kKeeperOffset{-20, -20};

eng::CheckBox* tickBox(const ViewBase& v) {
    // The cast gives null when the box is missing or of another type; ticked then answers false
    // and setTicked does nothing.
    return dynamic_cast<eng::CheckBox*>(farmui::child(v.getResourceNode(), "bg.CheckBox_tick"));
}

}  // namespace

FhgGongnue::FhgGongnue(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { onBtnClose(); });
}

void FhgGongnue::onCreate(const EventArgs&) {
    eng::Node* bg = farmui::child(getResourceNode(), "bg");
    int slot = 0;
    for (const char* file : kSlotAnimations) {
        // The number advances before the holder is checked, so a missing FileNode_2 does not shift
        // the third animation out of FileNode_3.
        eng::Node* holder = farmui::child(bg, "FileNode_" + std::to_string(++slot));
        if (!holder) continue;
        auto [node, timeline] = tools::createTimeLine(file, true, false, {});
        holder->addChild(node);
        if (timeline) timeline->gotoFrameAndPlay(0, true);
    }
    if (eng::Node* keeperSlot = farmui::child(bg, "Node_keeper")) {
        auto keeper = lobby::figure(kKeeper, 1.f);
        // The negative x scale mirrors the figure. In a holder 200 wide it stands at x 80, which
        // is half the width less 20, and at y -20.
        keeper->setScaleX(-kKeeperScale);
        keeper->setScaleY(kKeeperScale);
        keeper->setPosition(keeperSlot->getContentSize().width / 2 + kKeeperOffset.x,
                            kKeeperOffset.y);
        keeper->setAnimation(0, "animation", true);
        keeperSlot->addChild(keeper);
    }
    const auto stored = G::hasLocalData() ? G::LocalData().gettPopFhgHelpUI() : std::nullopt;
    // A player with nothing stored starts with the box unticked.
    setTicked(stored.value_or(false));
}

bool FhgGongnue::ticked() const {
    const eng::CheckBox* box = tickBox(*this);
    return box && box->isSelected();
}

void FhgGongnue::setTicked(bool on) {
    if (eng::CheckBox* box = tickBox(*this)) box->setSelected(on);
}

void FhgGongnue::onBtnClose() {
    // An unticked box is stored too, so clearing an earlier tick also takes effect.
    if (G::hasLocalData()) G::LocalData().setPopFhgHelpUI(ticked());
    closeView();
}

}  // namespace fw
