/*
 * Covers a gift video from request to payment. play builds the request and hands it to the farm
 * video flow; playLocked wraps it with disabled buttons and asks reportFollows whether they may
 * come back after a watched video. payMoney is separate: it announces the cash on the bus and
 * leaves the flight of the awards to the callback it passes along.
 */
#include "app/lobby/popui/GiftVideo.h"

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/RewardFlight.h"
#include "config/NetConfig.h"
#include "engine/platform/Platform.h"
#include "mvc/Bus.h"

namespace fw::giftvideo {

namespace {

// An award that is not an object, or lacks the key, counts as 0, so callers need no checks of
// their own.
double amount(const eng::Json& award, const char* key) {
    return award.is_object() ? eng::json::getNumber(award, key, 0) : 0;
}

FlyAwardList moneyAwards(const eng::Json& award) {
    FlyAwardList list;
    auto add = [&list](int kind, double count) {
        FlyAwardItem e;
        e.uiType = kind;
        e.count = count;
        list.push_back(std::move(e));
    };
    if (amount(award, "redpack") > 0)
        add(awards::flyKindOf("video.finish.redpack"), amount(award, "redpack"));
    // Added without a test because payMoney has already returned when the cash is zero or less.
    add(awards::flyKindOf("video.finish.cashcoin"), amount(award, "cashcoin"));
    if (amount(award, "savecoin") > 0)
        add(awards::flyKindOf("video.finish.savecoin"), amount(award, "savecoin"));
    return list;
}

}  // namespace

void play(int role, const eng::Json& fields, std::function<void(bool played)> played) {
    eng::Json request = farmvideo::rewardPlacement();
    request["types"] = 1;
    if (role != 0) request["uiType"] = role;
    // Merged last, so a caller's field replaces an equal key set above, including types and
    // uiType. Anything but an object is ignored.
    if (fields.is_object()) request.update(fields);
    farmvideo::requestFields(request, std::move(played));
}

void setButtons(const ViewBase& view, const std::vector<std::string>& paths, bool enabled) {
    for (const std::string& path : paths) {
        if (auto* b = taskui::find<eng::Widget>(view.getResourceNode(), path))
            b->setEnabled(enabled);
    }
}

void playLocked(ViewBase& view, int role, std::vector<std::string> buttons) {
    // Must run before the path list is moved into the callback below.
    setButtons(view, buttons, false);
    std::weak_ptr<eng::Node> weak = view.self();
    play(role, {}, [weak, buttons = std::move(buttons)](bool played) {
        auto node = weak.lock();
        if (node && (!played || !reportFollows()))
            setButtons(static_cast<ViewBase&>(*node), buttons, true);
    });
}

bool reportFollows() {
    // In review mode on Android with HideAds off all three tests fail and the result is false;
    // turning HideAds on makes it true.
    const NetConfig& net = G::NetConfig();
    // A video granted without playing (adverts hidden) is reported in every mode.
    return net.HideAds || !net.AppStoreReview || eng::platform::target() != eng::platform::kAndroid;
}

void payMoney(const eng::Json& award) {
    const double cash = amount(award, "cashcoin");
    if (cash <= 0) return;
    // The callback owns a copy of the award, as it may run after this call has returned.
    bus::notify(kPopuAdvRedPack, cash, [award] { tools::onLimitedTimeLayer(moneyAwards(award)); });
}

}  // namespace fw::giftvideo
