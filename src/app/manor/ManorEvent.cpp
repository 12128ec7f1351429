/*
 * Turns taps on the manor into popups or requests to ManorDataMgr, and turns the events that come
 * back into calls on the scene. The two halves meet only through the event bus: a tap that asks
 * for a collection changes nothing on screen itself, and the later event starts the trail. Which
 * plot or player a tap concerns is read from a typed tag on the tapped widget. A tap forwarded by
 * a popup runs through the same handler table, with its widget in the arguments instead of as the
 * sender.
 */
#include "app/manor/ManorEvent.h"

#include "G.h"
#include "app/manager/DataEvents.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/ManorEvents.h"
#include "app/manor/LandHead.h"
#include "app/manor/ManorScene.h"
#include "app/manor/ManorScreenEvents.h"
#include "app/models/MainGame.h"
#include "mvc/AppBase.h"

namespace fw::ManorEvent {

namespace {

using Call = ViewBase::HandlerCall;
using Handler = ViewBase::Handler;

ManorDataMgr& manor() {
    return G::MainGame().get<ManorDataMgr>();
}

ManorScene& sceneOf(ViewBase& v) {
    return static_cast<ManorScene&>(v);
}

// The tapped control: the bound widget, or the one a popup handed on.
eng::Widget* senderOf(const Call& call) {
    // The bound widget wins; the argument is looked at only when there is no sender. The result
    // can still be null, which tagOf passes on as a null tag.
    if (call.sender) return call.sender;
    const auto* handed = call.args.get<eng::Widget*>(0);
    return handed ? *handed : nullptr;
}

template <class Tag>
const Tag* tagOf(const Call& call) {
    eng::Widget* sender = senderOf(call);
    return sender ? sender->prop<Tag>(LandHead::kTag) : nullptr;
}

Handler opens(const char* path, int depthAbovePopup = 0) {
    // The path is captured as a bare pointer, so it must outlive the table; the constants of
    // ManorEvent.h do.
    return [path, depthAbovePopup](ViewBase& v, const Call&) {
        sceneOf(v).openPopup(path, {}, ViewBase::ORDER_POPUP + depthAbovePopup);
    };
}

void onLandSkillValue(ManorScene& scene, const Call& call) {
    const auto* tag = tagOf<LandHead::SkillTag>(call);
    if (!tag) return;
    // A plot without an apprentice has nothing to collect, so its tap leads to the invitation
    // screen and sends no request.
    if (tag->notapprentice) {
        scene.openPopup(kPoster);
        return;
    }
    manor().requestGetSkillValueData(tag->kind, tag->index, tag->popup);
}

void onHead(ManorScene& scene, const Call& call) {
    const auto* tag = tagOf<LandHead::HeadTag>(call);
    if (!tag) return;
    // One step above the popup depth, so that the player's card also lies over the popup whose
    // head was tapped.
    scene.openPopup(kPersonalInfo, EventArgs::of(tag->kind, tag->record),
                    ViewBase::ORDER_POPUP + 1);
}

void onUserReceive(const Call& call) {
    const auto* tag = tagOf<LandHead::ReceiveTag>(call);
    const ManorStraightBack rebate = manor().getStraightBackData();
    // The quota is tested before the tag: with draw_num 3 and friend_draw_num 3 the used-up toast
    // shows even on a plot whose rebate is due. A request goes out only with draws left and a uid
    // in the tag.
    if (rebate.draw_num <= rebate.friend_draw_num) {
        G::app().showFadeOnTop(kRebatesUsedUp);
    } else if (tag && tag->uid) {
        manor().requestManorComeBackReward(*tag->uid, tag->index);
    } else {
        G::app().showFadeOnTop(kRebateNotDue);
    }
}

// Subscribes a listener of the scene, called while the scene exists.
template <class... Ps, class F>
void hear(ManorScene& scene, const fw::Event<Ps...>& event, F fn) {
    // The listener holds the scene weakly, so the subscription does not keep it alive. Locking it
    // for the call keeps the scene in existence until the listener returns.
    std::weak_ptr<eng::Node> weak = scene.weak_from_this();
    scene.connections.push_back(G::app().on(event, [weak, fn](const Ps&... values) {
        if (auto self = weak.lock()) fn(static_cast<ManorScene&>(*self), values...);
    }));
}

// The kinds whose updates touch the three plots of the scene; other kinds are ignored by it.
bool listChanged(const std::string& kind) {
    return kind == "mid" || kind == "all";
}

}  // namespace

std::shared_ptr<const ViewBase::HandlerTable> table() {
    // Built on the first call and shared by later scenes. The handlers therefore capture no scene
    // and work on the view they are given.
    static const auto handlers =
        std::make_shared<const ViewBase::HandlerTable>(ViewBase::HandlerTable{
            {"onBtnClose", [](ViewBase& v, const Call& c) { v.closeView(c.sender); }},
            {"onBtnDrawMoney", opens(kWithdraw)},
            {"onBtnWithdraw", opens(kInviteWithdraw)},
            {"onBtnWithdrawRecord", opens(kWithdrawRecord)},
            {"onBtnContributionRecord", opens(kResearchRecord)},
            {"onBtnSuperior", opens(kInvitationCode)},
            {"onBtnMoreScientist",
             [](ViewBase& v, const Call&) {
                 sceneOf(v).openPopup(kMoreUser, EventArgs::of(std::string("mid")));
             }},
            {"onBtnAGet",
             [](ViewBase&, const Call&) { manor().requestGetSkillValueData("all", 0, false); }},
            {"onBtnShare", opens(kPoster)},
            {"onBtnAddUser", opens(kPoster)},
            {"onBtnInvitation", opens(kPoster)},
            {"onLandSkillValue",
             [](ViewBase& v, const Call& c) { onLandSkillValue(sceneOf(v), c); }},
            {"onHead", [](ViewBase& v, const Call& c) { onHead(sceneOf(v), c); }},
            {"onUserReceive", [](ViewBase&, const Call& c) { onUserReceive(c); }},
        });
    return handlers;
}

void createEventListener(ManorScene& scene) {
    using S = ManorScene;
    hear(scene, kUpdateManorData, [](S& s, const eng::Json& base) { s.showBaseRecord(base); });
    hear(scene, kUpdateManorUserData, [](S& s, const std::string& kind) {
        if (listChanged(kind)) s.showApprentices();
    });
    hear(scene, kRefreshRedEnvelopes, [](S& s) { s.showTopMoney(); });
    hear(scene, kUpdateWalletMoney, [](S& s, double amount) { s.showWallet(amount); });
    hear(scene, kShowGetSkillValue,
         [](S& s, const std::string& kind, int index, bool fromPopup, double amount) {
             s.onCollected(kind, index, fromPopup, amount);
         });
    hear(scene, kComeBackReward, [](S& s, int index, double) { s.onRebatePaid(index); });
    hear(scene, kOnManorSceneEvent, [](S& s, const std::string& handler, eng::Widget* sender) {
        // A handler name that the scene does not know is dropped silently.
        if (s.hasEventFunc(handler)) s.callEventFunc(handler, EventArgs::of(sender));
    });
}

}  // namespace fw::ManorEvent
