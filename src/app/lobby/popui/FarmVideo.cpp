/*
 * Asks the advert flow for rewarded videos and reduces its answer to a single yes-or-no callback.
 * A request starts from the default placement, gains the ad role as uiType and goes out through
 * requestFields; roleOf later reads the same uiType back from a report.
 */
#include "app/lobby/popui/FarmVideo.h"

#include <memory>

#include "Log.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"

namespace fw::farmvideo {

eng::Json rewardRequest(int uiType) {
    eng::Json fields = rewardPlacement();
    fields.update({{"types", 1}, {"uiType", uiType}});
    return fields;
}

void request(int uiType, std::function<void(bool played)> played) {
    requestFields(rewardRequest(uiType), std::move(played));
}

void requestFields(const eng::Json& fields, std::function<void(bool played)> played) {
    tools::showAds(makeAdRequest(fields),
                   [played = std::move(played)](const tools::AdAnswer& answer) {
                       // The callback may be empty, so a caller can play a video without hearing
                       // the result.
                       if (played) played(answer.ok);
                   });
}

eng::Json rewardPlacement() {
    const AdsManager::Placement info = AdsManager::getAdsInfo();
    return {{"adsTypes", info.channel}, {"placement", info.placement}};
}

std::optional<int> roleOf(const AdRequest& request) {
    // A missing request, one that is not an object and a uiType that is not a number all give no
    // role.
    if (!request || !request->is_object()) return std::nullopt;
    const auto it = request->find("uiType");
    if (it == request->end() || !it->is_number()) return std::nullopt;
    return it->get<int>();
}

}  // namespace fw::farmvideo
