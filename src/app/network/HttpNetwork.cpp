/*
 * Builds web addresses from an action and its keys, sends them through HostHttp and hands the
 * results to a callback and, for some requests, to the bus. The GET requests share one path: get()
 * sends, parses the body of a successful transfer and calls an inner lambda, which runs the
 * caller's callback before any bus event. Posts return their body as plain text. Pending requests
 * hold a shared pointer to the module, so it must be owned by a std::shared_ptr before the first
 * request.
 */
#include "app/network/HttpNetwork.h"

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/ChannelApply.h"
#include "app/network/HostHttp.h"
#include "app/network/NetEvents.h"
#include "app/network/WebGlobals.h"
#include "config/NetConfig.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

using eng::Json;

// Bus events carry a plain Json, so a missing reply travels as JSON null.
Json orNull(const HttpNetwork::Reply& reply) {
    return reply ? *reply : Json();
}

}  // namespace

// The base address is copied here, so a later change of the configuration does not reach this
// object. The reports member only stores the reference, which is valid although construction has
// not finished.
HttpNetwork::HttpNetwork() : base_(G::NetConfig().BaseWebUrl), devices_(*this) {
    G::WebGlobals().isRequestShuZiCDID = 0;
}

std::string HttpNetwork::address(std::string_view action, const web::QueryKeys& keys) const {
    return web::address(base_, action, keys);
}

std::int64_t HttpNetwork::ownId() {
    return G::BaseDataMgr().uid();
}

void HttpNetwork::get(std::string_view action, const web::QueryKeys& keys, Answer answer) {
    std::string url = address(action, keys);
    log(web::forLog(url));
    auto self = shared_from_this();
    // The inner answer is called without a test for empty, so each method here passes a lambda and
    // tests the caller's own callback inside it.
    HostHttp::getPath(url, [self, answer = std::move(answer)](bool ok, const std::string& body) {
        Reply reply;
        // The flag speaks for the transfer alone: a body that does not parse arrives as ok with no
        // reply, so users of the content must test both.
        if (ok) reply = eng::json::parse(body);
        answer(ok, reply);
    });
}

void HttpNetwork::rank(std::string_view action, int day, ReplyCallback callback) {
    get(action, {{"userid", ownId()}, {"type", day}},
        [callback = std::move(callback)](bool ok, const Reply& reply) {
            if (callback) callback(ok, reply);
        });
}

void HttpNetwork::requestRankScore(int day, ReplyCallback callback) {
    rank("getscoreranklist", day, std::move(callback));
}

void HttpNetwork::getGxRank(int day, ReplyCallback callback) {
    rank("getcontranklist", day, std::move(callback));
}

void HttpNetwork::getRankListToDay(int day, ReplyCallback callback) {
    // Sends the same request as getGxRank, with the day unchanged.
    getGxRank(day, std::move(callback));
}

void HttpNetwork::getXYRank(int day, ReplyCallback callback) {
    rank("getinvitescorerank", day, std::move(callback));
}

void HttpNetwork::requestQinLaoRankData(int day, ReplyCallback callback) {
    rank("getmyranklist", day, std::move(callback));
}

void HttpNetwork::requestMailData(ReplyCallback callback) {
    get("getmyemaillist", {{"userid", ownId()}},
        [callback = std::move(callback)](bool ok, const Reply& reply) {
            if (callback) callback(ok, reply);
            bus::notify(kMailListSecuccs, ok, orNull(reply));
        });
}

void HttpNetwork::requestLeaveMsgList(std::optional<std::int64_t> playerId,
                                      LeaveMsgCallback callback) {
    // Returns before anything is sent, so neither the callback nor the event runs in this mode.
    if (G::NetConfig().AppStoreReview) return;
    std::int64_t own = ownId();
    std::int64_t used = playerId.value_or(own);
    get("getmymessagelist", {{"userid", used}},
        [callback = std::move(callback), playerId, used, own](bool ok, const Reply& decoded) {
            // Only a failed transfer gets the empty data object; a successful one with an
            // undecodable body still hands over no reply.
            Reply reply = ok ? decoded : Reply(Json{{"data", Json::object()}});
            if (callback) callback(ok, reply, playerId);
            // The event is chosen by the id used, not by whether one was passed: with own id 7,
            // passing 7 and passing nothing both raise kLeaveMsgList with 7, while the callback
            // gets 7 or nothing.
            bus::notify(used == own ? kLeaveMsgList : kOtherLeaveMsgList, ok, orNull(reply), used);
        });
}

void HttpNetwork::requestMyLucky(std::optional<std::int64_t> playerId, ReplyCallback callback) {
    get("getmyhotval", {{"userid", playerId.value_or(ownId())}},
        [callback = std::move(callback)](bool ok, const Reply& reply) {
            if (callback) callback(ok, reply);
            // The event has no success flag; listeners see a failed transfer as JSON null.
            bus::notify(kBankMyLucky, orNull(reply));
        });
}

void HttpNetwork::requestAdvInfo() {
    get("getadvinfonum", {{"userid", ownId()}}, [](bool ok, const Reply& reply) {
        if (!ok || !reply || !reply->is_object()) return;
        auto data = reply->find("data");
        if (data == reply->end() || !data->is_object()) return;
        // The reply comes later than the request, so the frame is checked here, before the base
        // record is touched.
        if (!G::hasFrame()) return;
        auto& base = G::BaseDataMgr();
        auto number = [&](const char* key) -> std::optional<double> {
            auto it = data->find(key);
            if (it == data->end() || !it->is_number()) return std::nullopt;
            return it->get<double>();
        };
        // A missing or non-numeric member clears the stored value instead of keeping the old one,
        // while the reporter below is given 0 for it.
        base.webAdvNum = number("adv_num");
        base.webAdvVal = number("adv_val");
        G::ChannelApply().requestLookAdv(base.webAdvNum.value_or(0), base.webAdvVal.value_or(0));
    });
}

void HttpNetwork::postUrl(const std::string& url, const std::string& body, TextCallback callback) {
    auto self = shared_from_this();
    HostHttp::post(
        url, body,
        [self, url, callback = std::move(callback)](bool ok, const std::string& reply) {
            log("postUrl", web::forLog(url), ok ? "true" : "false");
            if (callback) callback(ok, reply);
        },
        kPostTimeout, kPostTimeout);
}

}  // namespace fw
