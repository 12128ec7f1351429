/*
 * Loads the manor's base record, the inviter and the apprentices, and keeps these local copies in
 * step as contribution and rebates are paid out. requestManorData runs the load as a chain: the
 * inviter, the base record, then a page of apprentices, which needs the base record for its total.
 * The wallet is the manor_cash field inside baseData, so it can be changed here only once that
 * record is loaded. The indexes that methods take are positions in twoUserData counted from 1, so
 * they depend on the order of that list.
 */
#include "app/manager/ManorDataMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "G.h"
#include "app/cash/WithdrawWeb.h"
#include "app/manager/DataEvents.h"
#include "app/manager/ManorEvents.h"
#include "app/network/WebUrl.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "engine/base/Clock.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

constexpr const char* kMid = "mid";
constexpr const char* kAll = "all";
// The flag of the apprentices behind the more-apprentices button, and the count above which
// a player has some there.
constexpr int kMoreFlag = 7;
constexpr int kOnPlotsAndPopupStart = 6;

double wallSecond() {
    return std::floor(eng::clock().wall());
}

std::string withCode(const char* text, std::int64_t code) {
    return text + std::to_string(code);
}

}  // namespace

ManorDataMgr::ManorDataMgr() {
    links_.send = links::sendCommand;
    links_.webGet = links::webGet;
    // Read at each request, not once at construction, so the address follows the current
    // configuration.
    links_.webBase = [] { return G::NetConfig().BaseWebUrl; };
    links_.uid = links::ownUid;
    links_.toast = links::toast;
}

void ManorDataMgr::reset() {
    requestInterval = 0;
    withdrawLimit = 0;
    const ManorStraightBack rebate;
    draw_condition = rebate.draw_condition;
    draw_num = rebate.draw_num;
    draw_val = rebate.draw_val;
    friend_draw_num = rebate.friend_draw_num;
    baseData.reset();
    bindUser.reset();
    twoUserData.clear();
    twoUserPage = {};
    threeUserData.clear();
    threeUserPage = {};
    researchRecordData = {};
    isRefreshSkillValue = {};
    topUids_.clear();
}

std::string ManorDataMgr::url(const char* action,
                              const std::vector<std::pair<std::string, std::int64_t>>& keys) const {
    web::QueryKeys query;
    for (const auto& [key, value] : keys) query.emplace_back(key, value);
    return web::address(links_.webBase(), action, query);
}

// ---- the day change

void ManorDataMgr::resetByWeeHours() {
    // Setting rTime to 0 makes the base record stale, so the next request goes to the server even
    // within the throttle. Today's contribution becomes yesterday's before it is zeroed; the
    // uncollected tec stays.
    if (!baseData) return;
    (*baseData)["rTime"] = 0;
    for (ManorApprentice& a : twoUserData) {
        a.last_tec = a.today_tec;
        a.today_tec = 0;
    }
    bus::notify(kUpdateManorUserData, kAll);
}

// ---- loading

void ManorDataMgr::requestManorData() {
    // A base record served again from the throttle brings no apprentice list: the records
    // it brought last time stay, with what has happened to them since.
    std::vector<ManorApprentice> top;
    if (baseIsFresh()) {
        for (const ManorApprentice& a : twoUserData) {
            if (std::find(topUids_.begin(), topUids_.end(), a.uid) != topUids_.end())
                top.push_back(a);
        }
    }
    // This empties twoUserData, so the records to keep must be copied out first and put back after
    // it. When the base record is stale nothing is copied, because a successful base reply refills
    // the list.
    resetTwoUserData(kAll);
    twoUserData = std::move(top);
    // The stages are nested because each starts from the callback of the one before. Both results
    // are ignored: a failed inviter request does not stop the load, and requestTwoUserData itself
    // gives up when there is no base record.
    requestBindUser(life_.bind([this](bool) {
        requestManorBaseData(false, life_.bind([this](bool) { requestTwoUserData(); }));
    }));
}

void ManorDataMgr::requestBindUser(Done done) {
    // Only a found inviter is remembered. A player without one, or a failed request, leaves
    // bindUser empty, so the next call asks the server again.
    if (bindUser) {
        if (done) done(true);
        return;
    }
    links_.send("manor", "query_superior", Json::object(),
                life_.bind([this, done](const NetReply& reply) {
                    if (links::hasData(reply)) {
                        // A player nobody invited gets the empty record.
                        if (manorWholeNumber(*reply.data, "uid").value_or(0) != 0)
                            bindUser = *reply.data;
                    } else if (const auto code = reply.errCode()) {
                        links_.toast(withCode("获取绑定用户数据错误code=", *code));
                    } else {
                        links_.toast(withCode("获取绑定用户数据网络错误code=", reply.code));
                    }
                    if (done) done(bindUser.has_value());
                }));
}

bool ManorDataMgr::baseIsFresh() const {
    return baseData && wallSecond() - eng::json::getNumber(*baseData, "rTime") < kBaseThrottle;
}

void ManorDataMgr::requestManorBaseData(bool forWallet, Done done) {
    if (baseIsFresh()) {
        bus::notify(kUpdateManorUserData, kMid);
        bus::notify(kUpdateManorData, *baseData);
        // False means that no new record was loaded, not that something failed; listeners have
        // already been given the held one.
        if (done) done(false);
        return;
    }
    links_.webGet(url("getmytopscientist", {{"userid", links_.uid()}}),
                  life_.bind([this, forWallet, done](const std::optional<Json>& reply) {
                      onBaseReply(reply, forWallet, done);
                  }));
}

void ManorDataMgr::onBaseReply(const std::optional<Json>& reply, bool forWallet, const Done& done) {
    // Only a success counts: a refusal that carries `data` changes nothing.
    const Json data = withdraw::dataOf(reply);
    // On failure the old record and its rTime stay as they were, so a failed request does not
    // start the throttle and the next call may ask at once.
    const bool ok = withdraw::succeeded(reply) && data.is_object();
    if (ok) {
        baseData = data;
        (*baseData)["rTime"] = wallSecond();
        // The held value is the fallback for a field that the reply leaves out, except for
        // friend_draw_num, which drops to 0.
        draw_condition = eng::json::getNumber(data, "draw_condition", draw_condition);
        draw_num = static_cast<int>(eng::json::getInt(data, "draw_num", draw_num));
        draw_val = eng::json::getNumber(data, "draw_val", draw_val);
        friend_draw_num = static_cast<int>(eng::json::getInt(data, "friend_draw_num", 0));
        twoUserData.clear();
        topUids_.clear();
        const auto list = reply->find("TopScientistList");
        if (list != reply->end() && list->is_array()) {
            for (const Json& entry : *list) {
                if (auto a = ManorApprentice::fromJson(entry)) {
                    // The uids are noted so that requestManorData can tell these records from the
                    // paged ones when the throttle later serves the base record without a list.
                    topUids_.push_back(a->uid);
                    twoUserData.push_back(std::move(*a));
                }
            }
        }
        if (forWallet) bus::notify(kUpdateWalletMoney, eng::json::getNumber(data, "manor_cash"));
        bus::notify(kUpdateManorUserData, kMid);
        bus::notify(kUpdateManorData, *baseData);
    }
    if (done) done(ok);
}

// ---- the apprentices

void ManorDataMgr::resetTwoUserData(std::string_view kind) {
    // Paging starts over from the lowest cursor. isRequest and refreshTime are left alone, so a
    // page under way still blocks a second one and the page throttle goes on counting.
    twoUserPage.maxUid = 1;
    twoUserPage.addCount = 0;
    twoUserPage.atEnd = false;
    if (kind == kAll) {
        twoUserData.clear();
    } else if (twoUserData.size() > kKeptAfterCollectAll) {
        twoUserData.resize(kKeptAfterCollectAll);
    }
}

int ManorDataMgr::getTwoUserCount() const {
    return baseData ? static_cast<int>(eng::json::getInt(*baseData, "low_levs")) : 0;
}

int ManorDataMgr::getTwoUserCurPagePeopleNum() const {
    // Records that came with the base reply are not in addCount, so the larger number is taken:
    // four of them before any page has arrived give 4, not 0.
    return std::max(twoUserPage.addCount, static_cast<int>(twoUserData.size()));
}

void ManorDataMgr::requestTwoUserData() {
    UserPage& page = twoUserPage;
    // A page is asked for only while the base record's total has not been reached, no page is
    // under way and the last one did not come back without new records.
    if (!baseData || page.addCount >= getTwoUserCount() || page.isRequest || page.atEnd) return;
    const double now = eng::clock().monotonic();
    if (page.refreshTime && now - *page.refreshTime <= kPageThrottle) return;
    page.isRequest = true;
    const std::string address =
        url("getmychilds", {{"userid", page.maxUid}, {"lev", 1}, {"pid", links_.uid()}});
    links_.webGet(address, life_.bind([this](const std::optional<Json>& reply) {
        // Cleared before the reply is judged, so a failure cannot block paging for good. The
        // throttle time is also set on failure, which spaces out retries, while atEnd stays false
        // so that they remain possible.
        twoUserPage.isRequest = false;
        twoUserPage.refreshTime = eng::clock().monotonic();
        const Json data = withdraw::dataOf(reply);
        if (!withdraw::succeeded(reply) || !data.is_object()) return;
        mergePage(data.value("ChildsList", Json::array()));
    }));
}

void ManorDataMgr::mergePage(const Json& list) {
    const int added = twoUserPage.addCount;
    if (list.is_array()) {
        for (const Json& entry : list) {
            auto a = ManorApprentice::fromJson(entry);
            if (!a || a->uid == 0) continue;
            a->fruit_id = manorItemId(a->fruit_id);
            auto held = std::find_if(twoUserData.begin(), twoUserData.end(),
                                     [&](const ManorApprentice& r) { return r.uid == a->uid; });
            // A known apprentice is replaced in place, which keeps the indexes of the others, and
            // is not counted as added. An unknown one is taken only at lev 1, and its uid may move
            // the cursor for the next page.
            if (held != twoUserData.end()) {
                *held = std::move(*a);
            } else if (a->lev == 1) {
                twoUserPage.addCount += 1;
                twoUserPage.maxUid = std::max(twoUserPage.maxUid, a->uid);
                twoUserData.push_back(std::move(*a));
            }
        }
    }
    // A page that adds nobody leaves maxUid where it was, so another request would send the same
    // cursor again; atEnd stops that.
    if (twoUserPage.addCount == added) twoUserPage.atEnd = true;
    bus::notify(kUpdateManorUserData, kMid);
    tellRedTip();
}

ManorApprentice* ManorDataMgr::record(int index) {
    if (index < 1 || static_cast<std::size_t>(index) > twoUserData.size()) return nullptr;
    return &twoUserData[static_cast<std::size_t>(index - 1)];
}

bool ManorDataMgr::someContribution() const {
    return std::any_of(twoUserData.begin(), twoUserData.end(),
                       [](const ManorApprentice& a) { return a.tec > 0; });
}

bool ManorDataMgr::isCanGetAllUserSkillValue() const {
    return someContribution();
}

ManorStraightBack ManorDataMgr::getStraightBackData() const {
    return {draw_condition, draw_num, draw_val, friend_draw_num};
}

void ManorDataMgr::tellRedTip() const {
    bus::notify(kRefreshLobbyRedTip, EC_redType::Finca, someContribution());
}

// ---- collecting contribution

void ManorDataMgr::requestGetSkillValueData(const std::string& kind, int index, bool fromPopup) {
    SkillValueClaim& claim = isRefreshSkillValue;
    const bool all = kind == kAll;
    if (claim.isRefresh) {
        if (all) links_.toast("贡献值领取中，请稍候再试");
        return;
    }
    const double now = eng::clock().wall();
    // The pause holds back only a collection for all, but clickTime is set by single ones too, so
    // collecting from one apprentice also starts it.
    if (all && claim.clickTime && now - *claim.clickTime < kCollectAllPause) {
        links_.toast("操作频繁，请稍候再试");
        return;
    }
    // Popup positions start again from 1, so the offset turns them into positions in twoUserData.
    // The shifted index is also the one that the reply's event carries.
    if (fromPopup) index += kPopupOffset;
    // A single collection names its apprentice: without one it would collect for all.
    const ManorApprentice* one = all ? nullptr : record(index);
    if (!all && !one) return;
    claim.isRefresh = true;
    claim.clickTime = now;
    // A draw_id of 0 asks for everyone's contribution, which is why a single collection without a
    // record has to return earlier.
    links_.send("manor", "get_contribute", {{"draw_id", one ? one->uid : 0}},
                life_.bind([this, kind, index, fromPopup](const NetReply& reply) {
                    onCollected(reply, kind, index, fromPopup);
                }));
}

void ManorDataMgr::onCollected(const NetReply& reply, const std::string& kind, int index,
                               bool fromPopup) {
    isRefreshSkillValue.isRefresh = false;
    if (links::hasData(reply)) {
        const double value = eng::json::getNumber(*reply.data, "value");
        if (value > 0) {
            // Added silently, so the wallet event is not raised yet; refreshWalletMoney can
            // announce the new total later. The records keep their tec here, and
            // resetUserSkillValue or resetAllUserSkillValue moves it.
            addWalletMoney(value, true);
            bus::notify(kShowGetSkillValue, kind, index, fromPopup, value);
        } else {
            links_.toast("暂时没有可领取的贡献");
        }
        tellRedTip();
    } else if (const auto code = reply.errCode()) {
        links_.toast(withCode("领取现金贡献失败code=", *code));
    } else {
        links_.toast(withCode("请求领取现金贡献失败code=", reply.code));
    }
}

void ManorDataMgr::resetUserSkillValue(const std::string& kind, int index, double amount) {
    // Only a single collection moves the amount into the record's totals; any other kind just
    // raises the event.
    if (kind == kMid) {
        if (ManorApprentice* a = record(index)) {
            a->tec = 0;
            a->today_tec += amount;
            a->all_tec += amount;
        }
    }
    bus::notify(kUpdateManorUserData, kind);
}

ManorDataMgr::Flags ManorDataMgr::resetAllUserSkillValue(double amount) {
    Flags flags{};
    bool found = false;
    for (std::size_t i = 0; i < twoUserData.size(); ++i) {
        ManorApprentice& a = twoUserData[i];
        if (a.tec <= 0) continue;
        // What is left of the amount after the loop came from apprentices not held here: 50
        // collected against records of 20 and 10 leaves 20.
        amount -= a.tec;
        a.today_tec += a.tec;
        a.all_tec += a.tec;
        a.tec = 0;
        // Flags are numbered like positions, from 1, and every position from 7 on shares the last
        // one: the third record sets flag 3, the tenth sets flag 7.
        flags[std::min<std::size_t>(i + 1, kMoreFlag)] = true;
        found = true;
    }
    if (!found || amount > 0) flags[kMoreFlag] = getTwoUserCount() > kOnPlotsAndPopupStart;
    if (found) {
        // Must follow the loop, which needs the list as it was when the collection was made.
        resetTwoUserData();
        bus::notify(kUpdateManorUserData, kAll);
    }
    return flags;
}

// ---- the direct rebate

void ManorDataMgr::requestManorComeBackReward(std::int64_t uid, int index) {
    links_.webGet(
        url("drawfriendrebate", {{"userid", links_.uid()}, {"fuid", uid}}),
        life_.bind([this, index](const std::optional<Json>& reply) { onRebate(reply, index); }));
}

void ManorDataMgr::onRebate(const std::optional<Json>& reply, int index) {
    const Json data = withdraw::dataOf(reply);
    if (!withdraw::succeeded(reply) || !data.is_object()) {
        const std::string msg = withdraw::message(reply);
        links_.toast(msg.empty() ? std::string(withdraw::kBusy) : msg);
        return;
    }
    const double paid = eng::json::getNumber(data, "draw_val");
    if (paid <= 0) {
        links_.toast("领取失败");
        return;
    }
    // The reply's draw_num is the friend's count, so it goes to friend_draw_num and not to the
    // member called draw_num.
    friend_draw_num = static_cast<int>(eng::json::getInt(data, "draw_num", friend_draw_num));
    addWalletMoney(paid);
    links_.toast("领取成功");
    bus::notify(kComeBackReward, index, paid);
    setRewardStatus(index);
}

void ManorDataMgr::setRewardStatus(int index) {
    if (ManorApprentice* a = record(index)) a->friend_draw_flag = 1;
}

// ---- the wallet

double ManorDataMgr::getWalletMoney() {
    if (baseData) return eng::json::getNumber(*baseData, "manor_cash");
    // Returns 0 for now; the true flag makes a successful load announce the real sum through
    // kUpdateWalletMoney, so callers must listen for it as well.
    requestManorBaseData(true);
    return 0;
}

void ManorDataMgr::addWalletMoney(double amount, bool silent) {
    if (!baseData) return;
    const double total = eng::json::getNumber(*baseData, "manor_cash") + amount;
    (*baseData)["manor_cash"] = total;
    if (!silent) bus::notify(kUpdateWalletMoney, total);
}

void ManorDataMgr::refreshWalletMoney() {
    if (baseData) bus::notify(kUpdateWalletMoney, eng::json::getNumber(*baseData, "manor_cash"));
}

// ---- the contribution records

void ManorDataMgr::requestResearchRecordData() {
    Records& records = researchRecordData;
    const bool cached = records.refreshTime && wallSecond() - *records.refreshTime < kRecordsCache;
    // While a request is under way the caller gets the list held so far, possibly empty, and the
    // event is raised again when the reply succeeds.
    if (records.isRefresh || cached) {
        bus::notify(kRefreshResearchRecordData, records.list);
        return;
    }
    records.isRefresh = true;
    links_.send("manor", "tec_info", Json::object(),
                life_.bind([this](const NetReply& reply) { onResearch(reply); }));
}

void ManorDataMgr::onResearch(const NetReply& reply) {
    Records& records = researchRecordData;
    records.isRefresh = false;
    // A failure leaves refreshTime unchanged, so it is not cached and the next call asks again.
    if (!links::hasData(reply)) {
        if (const auto code = reply.errCode()) {
            links_.toast(withCode("记录数据错误code=", *code));
        } else {
            links_.toast(cmd::socket(reply.code));
        }
        return;
    }
    const Json items = reply.data->value("item", Json::array());
    // A negative count is raised to 0 first, since the cast to an unsigned size would make it
    // huge. Of five items with a count of 3, the first three are read, and then sorted with the
    // highest day first.
    const auto count = std::max<std::int64_t>(0, eng::json::getInt(*reply.data, "count"));
    std::vector<ManorResearchRow> rows;
    if (items.is_array()) {
        const std::size_t n = std::min(items.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < n; ++i) {
            rows.push_back(
                {eng::json::getInt(items[i], "day"), eng::json::getNumber(items[i], "f2")});
        }
    }
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const ManorResearchRow& a, const ManorResearchRow& b) { return a.day > b.day; });
    records.list = std::move(rows);
    records.refreshTime = wallSecond();
    bus::notify(kRefreshResearchRecordData, records.list);
}

std::string ManorDataMgr::switchSkillUnit(double amount) {
    // Divides by 10000 and cuts to two decimals without rounding up: 19999 becomes 199 and then
    // "1.99", not "2.00".
    return fmt::format("{:.2f}", std::floor(amount / 100) / 100);
}

}  // namespace fw
