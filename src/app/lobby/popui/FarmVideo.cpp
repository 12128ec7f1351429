#include "app/lobby/popui/FarmVideo.h"

#include <memory>

#include "Log.h"
#include "app/manager/AdsManager.h"
#include "app/manager/AdsTools.h"

namespace fw::farmvideo {

void request(int uiType, std::function<void(bool played)> played) {
    requestFields({{"types", 1}, {"uiType", uiType}}, std::move(played));
}

void requestFields(const eng::Json& fields, std::function<void(bool played)> played) {
    tools::showAds(makeAdRequest(fields),
                   [played = std::move(played)](const tools::AdAnswer& answer) {
                       if (played) played(answer.ok);
                   });
}

eng::Json rewardPlacement() {
    const AdsManager::Placement info = AdsManager::getAdsInfo();
    return {{"adsTypes", info.channel}, {"placement", info.placement}};
}

std::optional<Watched> watched(const EventArgs& args) {
    const auto* reply = args.get<NetReply>(0);
    if (!reply) return std::nullopt;
    Watched w{reply, std::nullopt};
    eng::Json request = args.json(1);
    if (const auto* shared = args.get<std::shared_ptr<eng::Json>>(1); shared && *shared) {
        request = **shared;
    }
    if (request.is_object()) {
        const auto it = request.find("uiType");
        if (it != request.end() && it->is_number()) w.uiType = it->get<int>();
    }
    return w;
}

}  // namespace fw::farmvideo
