/*
 * Keeps the work and exchange counts in memory between server replies and answers the screens from
 * there. setInfo() replaces the items, counts and tiers with those of a reply, while the setters
 * and a successful exchange change the same maps and array in between. Crystals are handed to the
 * base data before the update event is raised, because that event carries no value. An exchange
 * reports its outcome as one event of a fixed shape, whether the server, the connection or a local
 * check decided it.
 */
#include "app/manager/WorkDataMgr.h"

#include <charconv>
#include <cmath>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/WorkEvents.h"
#include "app/network/cmd.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// A number, or numeric text as the server may send it; 0 for anything else.
std::int64_t numberOf(const Json& v) {
    // Integers skip the conversion through double, which is exact only up to 2^53; a fraction is
    // cut toward zero, so 2.9 gives 2.
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number()) return static_cast<std::int64_t>(v.get<double>());
    if (!v.is_string()) return 0;
    const std::string& s = v.get_ref<const std::string&>();
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be one integer in range: "12" gives 12, but "12a", " 12" and "" give
    // 0.
    return ec == std::errc() && end == s.data() + s.size() ? out : 0;
}

// A missing key reads as 0, the same as an unreadable value.
std::int64_t field(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it == record.end() ? 0 : numberOf(*it);
}

// A work item of the reply with the fields the screens read.
Json itemOf(const Json& raw) {
    return {{"WorkID", field(raw, "WorkID")},
            {"WorkName", eng::json::getString(raw, "WorkName")},
            {"szDesc", eng::json::getString(raw, "szDesc")},
            {"DayNum", field(raw, "DayNum")},
            {"Fruits", field(raw, "Fruits")},
            {"cbType", field(raw, "cbType")},
            {"WorkUrl", eng::json::getString(raw, "WorkUrl")}};
}

// Looks up without operator[], so asking about an unknown id does not add an entry.
int countOf(const std::map<std::int64_t, int>& counts, std::int64_t id) {
    const auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

WorkDataMgr::Links WorkDataMgr::Links::ofFrame() {
    return {links::sendCommand, links::serverTime};
}

void WorkDataMgr::requestMyCrystal() {
    if (!links_.send) return;
    // A reply without an object leaves the present state untouched, and setInfo() relies on being
    // given an object.
    links_.send(kGroup, "info", Json::object(), life_.bind([this](const NetReply& reply) {
        if (reply.data && reply.data->is_object()) setInfo(*reply.data);
    }));
}

void WorkDataMgr::setInfo(const Json& data) {
    items_ = Json::array();
    // videoTimes_ is not cleared with the counts: an item that comes without a video_time keeps
    // the completion time already held, and so its cool-down.
    videoCounts_.clear();
    webCounts_.clear();
    const double now = links_.now ? links_.now() : 0;
    for (const Json& raw : data.value("item", Json::array())) {
        if (!raw.is_object()) continue;
        Json item = itemOf(raw);
        const std::int64_t id = item["WorkID"];
        // The counts are read from the raw item because itemOf() does not carry them over.
        videoCounts_[id] = static_cast<int>(field(raw, "video_count"));
        webCounts_[id] = static_cast<int>(field(raw, "web_count"));
        // A completion the server dates in the future is taken as just made.
        if (const std::int64_t at = field(raw, "video_time"); at > 0)
            videoTimes_[id] = std::min(static_cast<double>(at), now);
        items_.push_back(std::move(item));
    }
    const Json tiers = data.value("exchange", Json::array());
    // The array has a fixed size: with two tiers in the reply the third becomes 0, and a fourth
    // would be ignored.
    for (std::size_t t = 0; t < exchanges_.size(); ++t)
        exchanges_[t] = t < tiers.size() ? static_cast<int>(numberOf(tiers[t])) : 0;
    G::BaseDataMgr().updateCrystal(field(data, "crystal"));
    bus::notify(kUpdateCrystal);
}

int WorkDataMgr::getWorkVideCountByWorkID(std::int64_t id) const {
    return countOf(videoCounts_, id);
}

int WorkDataMgr::getWorkWebCountByWorkID(std::int64_t id) const {
    return countOf(webCounts_, id);
}

// The count is the new total, not an amount to add.
void WorkDataMgr::setWorkVideCountByWorkID(std::int64_t id, int count) {
    videoCounts_[id] = count;
    videoTimes_[id] = links_.now ? links_.now() : 0;
}

void WorkDataMgr::setWorkWebCountByWorkID(std::int64_t id, int count) {
    webCounts_[id] = count;
}

int WorkDataMgr::getWorkVideoPastTimeByWorkdID(std::int64_t id) const {
    const auto it = videoTimes_.find(id);
    // Without a clock no age can be given, so this also answers -1. A completion at 100 seen at
    // 160.7 gives 60.
    if (it == videoTimes_.end() || !links_.now) return -1;
    return static_cast<int>(std::floor(links_.now() - it->second));
}

int WorkDataMgr::getDuiHuanCount() const {
    int all = 0;
    for (int n : exchanges_) all += n;
    return all;
}

// Tiers count from 1 here but from 0 in the array and in sendDuiHuanMsg(), so tier 1 reads slot 0;
// a tier outside 1 to 3 has no exchanges.
int WorkDataMgr::getDuihuanCountByWorkID(int tier) const {
    if (tier < 1 || tier > kTiers) return 0;
    return exchanges_[static_cast<std::size_t>(tier - 1)];
}

void WorkDataMgr::sendDuiHuanMsg(int tierId, int tierCount, std::int64_t crystals, int yuan) {
    const auto answer = [](std::int64_t err, const std::string& text) {
        bus::notify(kDuiHuanFinish, Json{{"resp", {{"err", err}, {"err_dec", text}}}});
    };
    // Checked before sending, since the reply handler uses tierId as an array index.
    if (!links_.send || tierId < 0 || tierId >= kTiers) return answer(-1, cmd::socket(0));
    const Json request{
        {"tier", tierId}, {"count", tierCount}, {"crystals", crystals}, {"yuan", yuan}};
    const int sent = links_.send(
        kGroup, "exchange", request, life_.bind([this, tierId, answer](const NetReply& reply) {
            // A server error code goes out with an empty text, so the listener has to find the
            // words for it.
            if (auto code = reply.errCode()) return answer(*code, "");
            if (!reply.data || !reply.data->is_object()) {
                return answer(-1, cmd::socket(reply.socket.value_or(reply.code)));
            }
            const Json rst = reply.data->value("rst", Json::object());
            const std::int64_t err = field(rst, "err");
            if (err == 0) {
                // Counted locally so that the getters are right without another work.info. An
                // exchange sent as tier 0 then shows up under tier 1 of getDuihuanCountByWorkID().
                ++exchanges_[static_cast<std::size_t>(tierId)];
                G::BaseDataMgr().updateCrystal(field(*reply.data, "crystal"));
                bus::notify(kUpdateCrystal);
            }
            answer(err, eng::json::getString(rst, "err_dec"));
        }));
    // A queued exchange is answered after the next login, through the callback.
    if (!SendResult::answers(sent)) answer(-1, cmd::socket(0));
}

// Unlike setInfo(), this also forgets the completion times. It raises no event and leaves the
// crystals in the base data alone.
void WorkDataMgr::reset() {
    items_ = Json::array();
    videoCounts_.clear();
    webCounts_.clear();
    videoTimes_.clear();
    exchanges_ = {};
}

}  // namespace fw
