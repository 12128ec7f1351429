/*
 * Fills the shared parts of a player row from a JSON entry and binds row buttons. The functions
 * keep no state: each looks up its child nodes by name in the row it is given, and a missing
 * avatar, frame or button is skipped. showPlayer combines the avatar and frame functions with the
 * name and level texts.
 */
#include "app/friends/FriendRows.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/popui/ListRows.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "mvc/ViewBase.h"

namespace fw::friendrows {

using eng::Json;

void showHead(eng::Node* row, const Json& entry) {
    eng::Node* head = row ? row->getChildByName("head_sp") : nullptr;
    if (!head) return;
    tools::cacheClippingHeadIcon(head->self(), eng::json::getString(entry, "head"), kHeadMask);
}

void showFrame(eng::Node* row, const Json& entry, bool ownFrame) {
    auto* frame = row ? dynamic_cast<eng::ImageView*>(row->getChildByName("Image_frame")) : nullptr;
    if (!frame || !G::hasFrame()) return;
    const auto& centre = G::MainGame().get<PersonalCenterDataMgr>();
    const int index = static_cast<int>(eng::json::getInt(entry, "headicon", 0));
    // Only frame indexes 0 to 7 are requested: 9 becomes 7, and a missing index becomes 0.
    frame->loadTexture(ownFrame ? centre.getHead() : centre.getHead(std::clamp(index, 0, 7)));
}

// An entry without a level reads as "LV.0"; the question marks appear only on the caller's
// request.
std::string levelText(const Json& entry, bool unknown) {
    return unknown ? "LV.???" : "LV." + std::to_string(eng::json::getInt(entry, "level", 0));
}

void showPlayer(eng::Node* row, const Json& entry, double nameWidth, bool unknown) {
    showHead(row, entry);
    showFrame(row, entry);
    rows::setText(row, "Text_name",
                  tools::subString(eng::json::getString(entry, "name"), nameWidth));
    rows::setText(row, "Text_level", levelText(entry, unknown));
}

void onTap(eng::Node* row, const char* button, const eng::Node& owner, std::function<void()> fn,
           bool silent) {
    auto* b = row ? dynamic_cast<eng::Widget*>(row->getChildByName(button)) : nullptr;
    if (!b) return;
    // The button keeps only a weak reference to its owner, so it does not prolong the owner's
    // life, and a tap after the owner is gone neither clicks nor calls.
    std::weak_ptr<const eng::Node> alive = owner.weak_from_this();
    b->addClickEventListener([alive, fn = std::move(fn), silent](eng::Node*) {
        if (!alive.lock()) return;
        if (!silent) G::SoundMng().playEffect(ViewBase::kClickSound);
        fn();
    });
}

}  // namespace fw::friendrows
