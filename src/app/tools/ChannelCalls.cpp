/*
 * Answers questions about the install channel and the device identifiers, choosing the source by
 * platform. On Android they go through the native bridge, and the identifiers are kept in a slot
 * of the web globals, where callers queue while the one query is under way. On iOS three separate
 * reads are joined by a shared counter. Other platforms are answered at once, so a callback may
 * run before the call returns.
 */
#include "app/tools/ChannelCalls.h"

#include <charconv>
#include <memory>

#include "G.h"
#include "app/data/Device.h"
#include "app/network/WebGlobals.h"
#include "app/tools/NativeCalls.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace fw::tools {

namespace {

using eng::Json;

constexpr int kOfficialChannel = 100;

bool onAndroid() {
    return eng::platform::name() == "android";
}

// The whole text must be a number that fits an int: "3" gives 3, while "", "3a" and an overflowing
// number give 0.
int channelCode(const std::string& text) {
    int code = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
    return ec == std::errc() && end == text.data() + text.size() ? code : 0;
}

// The activity's answer (IMEI, Android id, OAID, user agent, name, version, system user
// agent, MAC) in the order callers get it: the last two swapped.
std::vector<std::string> androidOrder(const Json& pieces) {
    std::vector<std::string> in;
    for (const auto& p : pieces) in.push_back(p.get<std::string>());
    // Padding or cutting to eight pieces makes the swap of 6 and 7 valid for a short reply;
    // missing pieces arrive as "".
    in.resize(8);
    std::swap(in[6], in[7]);
    return in;
}

void readAndroidIds(std::function<void(const std::vector<std::string>&)> callback) {
    OnceValue& slot = G::WebGlobals().androidIds;
    auto answer = [callback](const Json& pieces) {
        if (callback) callback(androidOrder(pieces));
    };
    if (slot.value) {
        answer(*slot.value);
        return;
    }
    slot.waiting.push_back(answer);
    // Only the first caller asks the activity; those who come before the reply just wait in the
    // slot's list.
    if (slot.inFlight) return;
    slot.inFlight = true;
    OnceValue* s = &slot;  // process-lifetime state
    eng::NativeBridge::get().callAndroid("getImeiAndAnroidID", {}, [s](const std::string& reply) {
        Json pieces = Json::array();
        std::size_t start = 0;
        while (true) {
            std::size_t end = reply.find('|', start);
            // For the last piece `end` is npos, and substr cuts the length at the end of the
            // reply. "a||b" gives "a", "", "b", and an empty reply gives one empty piece.
            pieces.push_back(reply.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        // The value is stored and the list moved out before the callbacks run, so a callback that
        // asks again is answered from the value and does not change the list being walked.
        s->value = pieces;
        s->inFlight = false;
        auto waiting = std::move(s->waiting);
        s->waiting.clear();
        for (auto& w : waiting) w(pieces);
    });
}

void readIosIds(std::function<void(const std::vector<std::string>&)> callback) {
    // The three readers share this record, which lives until the last of them lets go. The
    // callback runs when `left` reaches 0, with the pieces in fixed order whatever the order of
    // arrival.
    struct Gathered {
        std::string ua, idfa, platform;
        int left = 3;
    };
    auto g = std::make_shared<Gathered>();
    auto oneIn = [g, callback] {
        if (--g->left == 0 && callback) callback({g->ua, g->idfa, g->platform});
    };
    // An answer that is no string becomes "" but still counts, so it does not hold up the others.
    auto text = [](const Json& v) { return v.is_string() ? v.get<std::string>() : std::string(); };
    readIosUA([g, oneIn, text](const Json& v) {
        g->ua = text(v);
        oneIn();
    });
    readIosIDFA([g, oneIn, text](const Json& v) {
        g->idfa = text(v);
        oneIn();
    });
    readIosDeviceInfo([g, oneIn](const Json& info) {
        g->platform = eng::json::getString(info, "devicePlatform");
        oneIn();
    });
}

}  // namespace

void readChannelID(std::function<void(int channel)> callback) {
    if (!callback) return;
    if (!onAndroid()) {
        callback(kOfficialChannel);
        return;
    }
    eng::NativeBridge::get().callAndroid("AdsPuts", {}, [callback](const std::string& code) {
        callback(kOfficialChannel + channelCode(code));
    });
}

void initAds(int clientType) {
    if (onAndroid()) eng::NativeBridge::get().callAndroid("initAds", {clientType});
}

void ksAcceptPut(int eventType) {
    if (onAndroid()) eng::NativeBridge::get().callAndroid("KSAccept", {eventType});
}

// The list's length depends on the platform: eight entries on Android, three on iOS, one
// elsewhere.
void readDeviceInfo(std::function<void(const std::vector<std::string>& ids)> callback) {
    std::string platform = eng::platform::name();
    if (platform == "android") {
        readAndroidIds(std::move(callback));
    } else if (platform == "ios") {
        readIosIds(std::move(callback));
    } else if (callback) {
        callback({Device::get().imei});
    }
}

}  // namespace fw::tools
