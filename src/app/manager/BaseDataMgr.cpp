#include "app/manager/BaseDataMgr.h"

#include "G.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {
void emit(const char* event) {
    if (G::hasApp()) G::app().notify(event);
}
}  // namespace

bool BaseDataMgr::takeRefresh() {
    bool refresh = !isNoReshView;
    isNoReshView = false;
    return refresh;
}

void BaseDataMgr::addRedEnvelopes(double value) {
    redEnvelopes += value;
    if (takeRefresh()) emit("refreshRedEnvelopes");
}

void BaseDataMgr::addGoldCoin(double value) {
    goldCoin += value;
    uploadGoldCoin();
    if (takeRefresh()) emit("refreshGoldCoin");
}

std::optional<eng::Vec2> BaseDataMgr::getWorldPos(int key) const {
    auto it = worldPos_.find(key);
    if (it == worldPos_.end()) return std::nullopt;
    return it->second;
}

}  // namespace fw
