/*
 * Holds the player's prop counts by id, next to a fixed table of prop names and images. A bag
 * reply from the server replaces the counts as a whole through setBag, while change adjusts one
 * count locally and sends nothing. An id without an entry reads as 0.
 */
#include "app/manager/PropDataMgr.h"

#include <algorithm>
#include <array>

#include "G.h"
#include "Log.h"
#include "app/network/NetClient.h"
#include "app/public/Enumerations.h"

namespace fw {

namespace {

// Mail names water 10; the counts keep it under the prop id of water.
constexpr int kMailWater = 10;

const std::array<PropDataMgr::PropConfig, 6>& props() {
    static const std::array<PropDataMgr::PropConfig, 6> table{{
        {PropDataMgr::kWater, "水滴", "public/gongxi_shuidi.png"},
        {1200, "极速水滴", "public/gongxi_shuidiS.png"},
        {300, "普通肥料", "public/gongxi_feiliao.png"},
        {1300, "特效肥料", "public/gongxi_feiliaoS.png"},
        {EC_PropCid::HerbicideCid, "除草剂", "public/gongxi_chucao.png"},
        {EC_PropCid::InsecticideCid, "除虫剂", "public/gongxi_chuchong.png"},
    }};
    return table;
}

}  // namespace

std::optional<PropDataMgr::PropConfig> PropDataMgr::getPropConfigById(int id) {
    for (const PropConfig& p : props()) {
        if (p.id == id) return p;
    }
    return std::nullopt;
}

double PropDataMgr::count(int id) const {
    auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
}

void PropDataMgr::readData(std::function<void()> done) {
    // The callback keeps a bare this, so the manager must still exist when the reply comes.
    G::NetClient().SendData(
        "person", "bag", eng::Json::object(), [this, done](const NetReply& reply) {
            // After an error the old counts stay, yet done still runs, so its call does not prove
            // a fresh bag.
            if (!reply.err && !reply.socket) {
                if (reply.datas) {
                    setBag(*reply.datas);
                } else {
                    // A single record is wrapped so that setBag gets an array either way; a reply
                    // with neither form empties the bag.
                    setBag(reply.data ? eng::Json::array({*reply.data}) : eng::Json::array());
                }
            }
            if (done) done();
        });
}

void PropDataMgr::setBag(const eng::Json& records) {
    counts_.clear();
    if (!records.is_array()) return;
    for (const eng::Json& r : records) {
        if (!r.is_object()) continue;
        int id = static_cast<int>(eng::json::getInt(r, "item_id"));
        if (id == kMailWater) id = kWater;
        const double n = eng::json::getNumber(r, "count");
        // Counts are set, not summed: records of 3 and then 5 for one id leave 5.
        if (n > 0) counts_[id] = n;
    }
}

void PropDataMgr::change(int id, double value, int updateType) {
    // An id without an entry gets one starting at 0, even when the update kind is unknown.
    double& held = counts_[id];
    switch (updateType) {
        case EC_updateType::add:
            held += value;
            break;
        case EC_updateType::sub:
            // Taking 5 from 3 leaves 0, not -2.
            held = std::max(0.0, held - value);
            break;
        case EC_updateType::reset:
            held = value;
            break;
        default:
            log("prop change of unknown kind", updateType, "for", id);
            break;
    }
}

}  // namespace fw
