// The globals of the web reports and the native call wrappers, kept for the whole run of
// the process (a reload of the game's modules keeps them, as it keeps every global):
// the device-risk and device ids with their attempt counters, the install channel, and the
// device values the native side hands out once. What belongs to the tools' own load
// starts afresh with each load (reloadModules).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace fw {

// A value asked of the native side once: callers that ask while the request runs wait
// for its answer, later callers get the kept value.
struct OnceValue {
    std::optional<eng::Json> value;
    bool inFlight = false;
    std::vector<std::function<void(const eng::Json&)>> waiting;
};

struct WebGlobals {
    // The tries a device-risk session fetch has before its box.
    static constexpr int kRiskTries = 3;

    // ---- device reports
    // The device-risk id of this device (set by the socket client's device step).
    std::optional<std::string> AliYunDeviceId;
    // The iOS device id.
    std::optional<std::string> ShuZi_CDID;
    // Posts made in the current device-risk report; unset until the first report.
    std::optional<int> isRequestAly;
    // Failed device-id requests not yet cleared by a success.
    int isRequestShuZiCDID = 0;
    // The anti-abuse check succeeded.
    bool IsAliYunVerify = false;

    // ---- install channel: 102, 103, 104 name an advertising network; unset until read
    std::optional<int> packChannelID;

    // ---- device values of the native side, fetched once per process
    OnceValue iosDeviceInfo;
    OnceValue iosIdfa;
    OnceValue iosUserAgent;
    // The Android identifiers as the activity answered them, split at "|" (a list of texts).
    OnceValue androidIds;

    // ---- the tools' own state, fresh with every load of the modules
    int riskTriesLeft = kRiskTries;

    void reloadModules() { riskTriesLeft = kRiskTries; }
};

}  // namespace fw
