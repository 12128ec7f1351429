/*
 * Turns a conversion step into GET requests to the advertising networks' relays. A request first
 * makes sure that the device identifiers are read and, outside iOS, the install channel, then
 * calls report for the networks concerned. report consults the marks in the local settings, holds
 * a registration back until the activation is marked, builds the address and hands it to send,
 * which retries. A successful activation stores the relay's `mate` value and releases a waiting
 * step. The callbacks hold a shared_ptr to the reporter, so it lives until they are done.
 */
#include "app/network/ChannelApply.h"

#include <algorithm>
#include <cctype>

#include "G.h"
#include "Log.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/network/HostHttp.h"
#include "app/network/NetClient.h"
#include "app/network/WebGlobals.h"
#include "app/tools/ChannelCalls.h"
#include "app/tools/RiskSession.h"
#include "app/tools/SceneDelay.h"
#include "config/NetConfig.h"
#include "engine/crypto/Digest.h"
#include "engine/platform/Platform.h"

namespace fw {

namespace {

using eng::Json;
using Network = ChannelApply::Network;

constexpr const char* kProcessPath = "/Home/ProcessRequest?action=";

// A network's code of a kind: a number for Pangle and Kuaishou, a text for GDT.
std::optional<Json> codeOf(Network network, E_NotifyTypes kind) {
    // The same step has a different code per network: NextStay is 6 for Pangle, 7 for Kuaishou and
    // ONE_DAY_LEAVE for GDT. The code goes into the address and is also half of the key of the
    // local mark.
    switch (kind) {
        case E_NotifyTypes::Activate:
            return network == Network::Pangle     ? Json(0)
                   : network == Network::Kuaishou ? Json(1)
                                                  : Json("ACTIVATE_APP");
        case E_NotifyTypes::Register:
            return network == Network::Pangle     ? Json(1)
                   : network == Network::Kuaishou ? Json(2)
                                                  : Json("REGISTER");
        case E_NotifyTypes::NextStay:
            return network == Network::Pangle     ? Json(6)
                   : network == Network::Kuaishou ? Json(7)
                                                  : Json("ONE_DAY_LEAVE");
        // SevenStay has no code, so report drops it without sending or marking anything.
        default:
            return std::nullopt;
    }
}

// The other half of the mark's key. The spellings have to stay as they are: under a changed name
// the marks already stored would not be found, and finished steps would be reported again.
const char* markName(Network network) {
    switch (network) {
        case Network::Pangle:
            return "ByteDance";
        case Network::Kuaishou:
            return "QuickWorker";
        case Network::Gdt:
            return "Tecent";
    }
    return "";
}

web::QueryValue asQuery(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    return code.get<std::int64_t>();
}

std::string relayOf(Network network) {
    const NetSettings& s = G::NetConfig().settings;
    switch (network) {
        case Network::Pangle:
            return s.relayPangle + kProcessPath;
        case Network::Kuaishou:
            return s.relayKuaishou + kProcessPath;
        case Network::Gdt:
            return s.relayGdt + kProcessPath;
    }
    return {};
}

bool onIos() {
    return eng::platform::name() == "ios";
}
bool onAndroid() {
    return eng::platform::name() == "android";
}

// The character is taken as unsigned char because std::isspace is undefined for negative values.
std::string withoutBlanks(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// Holds a character other than "0", "-" and white space.
bool isValid(const std::string& id) {
    // An empty text, "0" and "00-00" fail; "00-01" passes because of the 1.
    return std::any_of(id.begin(), id.end(),
                       [](unsigned char c) { return c != '0' && c != '-' && !std::isspace(c); });
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// The digest of a valid identifier, or the empty text.
std::string digest(const std::string& id) {
    // The "0" that withIdentifiers stores for a blank identifier therefore becomes an empty
    // parameter, not the digest of "0".
    return isValid(id) ? eng::crypto::md5Hex(id) : std::string();
}

// The frame is checked first, so the net client is not asked for before it exists. A report sent
// before login carries user id 0.
std::int64_t loggedInId() {
    if (G::hasFrame() && G::NetClient().getLogin()) return G::BaseDataMgr().uid();
    return 0;
}

}  // namespace

// The reporter must be owned by a shared_ptr, since its methods call shared_from_this, which
// throws std::bad_weak_ptr otherwise. The settings are needed because report reads its marks
// there.
std::shared_ptr<ChannelApply> ChannelApply::create() {
    if (!G::hasLocalData()) G::process().localData = LocalSettings::create();
    return std::make_shared<ChannelApply>();
}

void ChannelApply::requestChannelApply(E_NotifyTypes kind) {
    log("ChannelApply: conversion report", static_cast<int>(kind));
    auto self = shared_from_this();
    withIdentifiers([self, kind] {
        if (onIos()) {
            for (Network n : {Network::Pangle, Network::Kuaishou, Network::Gdt}) {
                self->report(n, kind);
            }
            return;
        }
        // The channel argument is ignored because requestForPlatform reads the same value from
        // WebGlobals, where withChannel has put it by then.
        self->withChannel([self, kind](int) { self->requestForPlatform(kind); });
    });
}

void ChannelApply::requestChannelApply(E_ApiEventTypes kind) {
    if (kind == E_ApiEventTypes::Register) {
        requestChannelApply(E_NotifyTypes::Register);
    } else {
        log("channel report: nothing to report for a login or a watched advert");
    }
}

// Only logs the counters; no request is sent.
void ChannelApply::requestLookAdv(double count, double value) {
    log("channel report: watched adverts", count, value);
}

void ChannelApply::requestForPlatform(E_NotifyTypes kind) {
    // An unknown channel counts as 0 and, like a number other than these three, reports nothing.
    switch (G::WebGlobals().packChannelID.value_or(0)) {
        case 102:
            requestByteDanceApply(kind);
            break;
        case 103:
            requestQuickWorkerApply(kind);
            break;
        case 104:
            requestTecentApply(kind);
            break;
        default:
            break;
    }
}

// Runs `then` at once when the identifiers are known, otherwise after reading them. The deciding
// one is the IDFA on iOS and the IMEI elsewhere. A finished read leaves no field empty, so it is
// not repeated by this reporter.
void ChannelApply::withIdentifiers(std::function<void()> then) {
    const std::string* key = nullptr;
    if (ids_) key = onIos() ? &ids_->b : &ids_->a;
    if (key && !key->empty()) {
        then();
        return;
    }
    auto self = shared_from_this();
    tools::readDeviceInfo([self, then = std::move(then)](const std::vector<std::string>& read) {
        // Missing or blank entries become "0", and white space inside a value goes too: a read of
        // just " 12 34 " gives a = "1234", b = "0", c = "0".
        auto at = [&](std::size_t i) {
            std::string v = i < read.size() ? withoutBlanks(read[i]) : std::string();
            return v.empty() ? std::string("0") : v;
        };
        // Stored before `then` runs, because report gives up while ids_ is empty.
        self->ids_ = Ids{at(0), at(1), at(2)};
        then();
    });
}

// The channel is kept in WebGlobals, not in the reporter, so a new reporter finds it there and
// skips the read.
void ChannelApply::withChannel(std::function<void(int channel)> then) {
    auto& globals = G::WebGlobals();
    if (globals.packChannelID) {
        then(*globals.packChannelID);
        return;
    }
    tools::readChannelID([then = std::move(then)](int channel) {
        G::WebGlobals().packChannelID = channel;
        // Adverts start here only when the channel had to be read; channel 102 gives initAds 1102.
        if (onAndroid()) tools::initAds(channel + 1000);
        then(channel);
    });
}

// Builds the relay address for one step. The networks differ in action name, parameter names and
// in how identifiers are hashed, and letter case matters: MD5 of "ab" and of "AB" differ, so
// changing case before the digest is not the same as changing it after.
std::string ChannelApply::reportAddress(Network network, const web::QueryValue& code,
                                        bool ios) const {
    std::string base = relayOf(network);
    std::int64_t uid = loggedInId();
    std::int64_t mateValue = state(network).mate;
    // Dereferenced without a check: callers must have ids_ filled, as report ensures.
    const Ids& id = *ids_;
    if (ios) {
        // user agent, IDFA, model
        const std::string& ua = id.a;
        const std::string& idfa = id.b;
        const std::string& model = id.c;
        switch (network) {
            // Pangle gets the IDFA as read, without a digest.
            case Network::Pangle:
                return web::address(base, "userdata",
                                    {{"os", 1},
                                     {"idfa", idfa},
                                     {"ua", ua},
                                     {"mode", model},
                                     {"mac", 0},
                                     {"event_type", code},
                                     {"userid", uid},
                                     {"mate", mateValue}});
            // Kuaishou gets the digest of the IDFA as read, with the digest itself in upper case.
            case Network::Kuaishou:
                return web::address(base, "userdatakuaishou",
                                    {{"os", 1},
                                     {"idfa", isValid(idfa) ? upper(digest(idfa)) : ""},
                                     {"ua", ua},
                                     {"mode", model},
                                     {"event_type", code},
                                     {"userid", uid},
                                     {"mate", mateValue}});
            // GDT puts the IDFA in upper case first and the digest in lower case: "ab-1" is sent
            // as the lower-case MD5 of "AB-1".
            case Network::Gdt:
                return web::address(base, "userdatatencent",
                                    {{"device_os_type", "ios"},
                                     {"idfa", isValid(idfa) ? lower(digest(upper(idfa))) : ""},
                                     {"ua", ua},
                                     {"mode", model},
                                     {"action_type", code},
                                     {"userid", uid},
                                     {"mate", mateValue}});
        }
        return {};
    }
    const std::string& imei = id.a;
    const std::string& androidId = id.b;
    const std::string& oaid = id.c;
    switch (network) {
        case Network::Pangle:
            return web::address(base, "userdata",
                                {{"os", 0},
                                 {"imei", digest(imei)},
                                 {"mac", 0},
                                 {"androidid", digest(androidId)},
                                 {"oaid", oaid},
                                 {"event_type", code},
                                 {"userid", uid},
                                 {"mate", mateValue}});
        case Network::Kuaishou:
            return web::address(base, "userdatakuaishou",
                                {{"os", 0},
                                 {"imei", digest(imei)},
                                 {"androidid", digest(androidId)},
                                 {"oaid", oaid},
                                 {"event_type", code},
                                 {"userid", uid},
                                 {"mate", mateValue}});
        // Here the IMEI is put in lower case before hashing, while the Android id is hashed as
        // read; the OAID goes out unhashed, as for the other two networks.
        case Network::Gdt:
            return web::address(base, "userdatatencent",
                                {{"device_os_type", "android"},
                                 {"oaid", oaid},
                                 {"imei", isValid(imei) ? lower(digest(lower(imei))) : ""},
                                 {"android_id", lower(digest(androidId))},
                                 {"action_type", code},
                                 {"userid", uid},
                                 {"mate", mateValue}});
    }
    return {};
}

// The statistics go to Pangle's relay even though they concern Kuaishou or GDT; only the action
// name and the hashing follow the network. The `mate` sent is that network's own, 0 until an
// activation reply has set it.
std::string ChannelApply::statisticsAddress(Network network, const web::QueryValue& code) const {
    const Ids& id = *ids_;
    bool gdt = network == Network::Gdt;
    std::string imei = gdt ? (isValid(id.a) ? lower(digest(lower(id.a))) : "") : digest(id.a);
    std::string android = gdt ? lower(digest(id.b)) : digest(id.b);
    return web::address(relayOf(Network::Pangle), gdt ? "userdatagdt" : "userdataks",
                        {{"userid", loggedInId()},
                         {"os", gdt ? web::QueryValue("android") : web::QueryValue(0)},
                         {"idfa", 0},
                         {"oaid", id.c},
                         {"imei", imei},
                         {"android", android},
                         {"event_type", code},
                         {"mate", state(network).mate}});
}

// The order of the checks matters: a step without a code or already marked ends here, and a
// registration can be queued before the identifiers are looked at.
void ChannelApply::report(Network network, E_NotifyTypes kind) {
    auto code = codeOf(network, kind);
    if (!code) return;
    LocalSettings& marks = G::LocalData();
    const char* name = markName(network);
    if (marks.getOthAPIState(name, *code)) return;
    // For Kuaishou a registration (code 2) looks for the mark of code 1. Without it the step waits
    // in the queue, which onActivated empties, so that it can go out with the `mate` from the
    // activation's answer. Activate has a code for all three networks, so the dereference holds.
    if (kind == E_NotifyTypes::Register &&
        !marks.getOthAPIState(name, *codeOf(network, E_NotifyTypes::Activate))) {
        state(network).waiting.push_back(kind);
        return;
    }
    if (!ids_) return;
    bool ios = onIos();
    web::QueryValue query = asQuery(*code);
    // Off iOS, Kuaishou and GDT steps are marked at once, whatever becomes of the requests, so a
    // later request does not repeat them even if the relay never answers. The SDK gets the enum's
    // number, not the network's code: a Kuaishou NextStay sends 7 in the address and 3 to the SDK.
    if (!ios && network != Network::Pangle) {
        send(statisticsAddress(network, query), kAttempts, [](const std::string&) {});
        int number = static_cast<int>(kind);
        if (network == Network::Kuaishou) {
            tools::ksAcceptPut(number);
        } else {
            tools::GDTAcceptPut(number);
        }
        marks.setOthAPIState(name, *code, true);
    }
    auto self = shared_from_this();
    Json markCode = *code;
    // For Pangle, and for all three networks on iOS, this success callback is the only place that
    // marks the step; after three failed attempts it stays unmarked and can be requested again.
    // The mark is set before onActivated, whose queued registration checks for it.
    send(reportAddress(network, query, ios), kAttempts,
         [self, network, kind, markCode](const std::string& body) {
             G::LocalData().setOthAPIState(markName(network), markCode, true);
             if (kind == E_NotifyTypes::Activate) self->onActivated(network, body);
         });
}

// A body such as {"data":{"Ret":5}} sets `mate` to 5; a body that does not parse or lacks a
// numeric Ret leaves the old value. Either way a waiting step goes out, one per answered
// activation.
void ChannelApply::onActivated(Network network, const std::string& body) {
    NetworkState& s = state(network);
    if (auto reply = eng::json::parse(body); reply && reply->is_object()) {
        auto data = reply->find("data");
        if (data != reply->end() && data->is_object()) {
            auto ret = data->find("Ret");
            if (ret != data->end() && ret->is_number()) s.mate = ret->get<std::int64_t>();
        }
    }
    if (s.waiting.empty()) return;
    E_NotifyTypes next = s.waiting.front();
    // Taken off the queue before report runs, since report may append to the same queue.
    s.waiting.pop_front();
    report(network, next);
}

// attemptsLeft includes the current attempt: starting at 3, failures lead to calls with 2 and 1,
// and a failure at 1 ends without calling `done`.
void ChannelApply::send(std::string url, int attemptsLeft,
                        std::function<void(const std::string&)> done) {
    auto self = shared_from_this();
    log("channel report", web::forLog(url));
    HostHttp::getPath(url, [self, url, attemptsLeft, done](bool ok, const std::string& body) {
        log("channel report", ok ? "ok" : "failed", web::forLog(url));
        if (ok) {
            done(body);
            return;
        }
        if (attemptsLeft <= 1) return;
        tools::delayOnRunningScene(kAttemptPause, [self, url, attemptsLeft, done] {
            self->send(url, attemptsLeft - 1, done);
        });
    });
}

}  // namespace fw
