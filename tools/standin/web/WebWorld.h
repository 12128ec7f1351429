// What the stand-in web service knows: per-player counters and balances, the boards, and
// the ids it has issued to devices. Touched only while answers are held off (see
// WebService::withWorld).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace standin::web {

struct WebWorld {
    struct AdvInfo {
        std::int64_t num = 0;
        std::int64_t val = 0;
    };
    // "getadvinfonum": the watched adverts the service counted, by player.
    std::map<std::int64_t, AdvInfo> advInfo;

    // "getdeviceriskpro": the device-risk id issued for each (union id, mark) pair.
    std::map<std::string, std::string> riskIds;
    // Device-risk posts refused because their body held no token.
    int emptyTokens = 0;
    // "getshuzilmlogin": the device type answered for every device id.
    std::string deviceType = "1";

    // Boards by action ("getscoreranklist", "getcontranklist", "getinvitescorerank",
    // "getmyranklist"), rows as the web API sends them.
    std::map<std::string, eng::Json> boards;
    std::map<std::int64_t, eng::Json> mails;
    std::map<std::int64_t, eng::Json> messages;
    std::map<std::int64_t, std::int64_t> hotValues;

    // Cash coins (1/10000 yuan) and the cash-coin withdrawal options.
    std::map<std::int64_t, std::int64_t> cashCoins;
    eng::Json cashOptions = eng::Json::array();
    // "getmycashinfolist": the red-envelope balance and tiers by player.
    std::map<std::int64_t, eng::Json> cashInfo;
    // "getmyshareinfo": the dividend record by player.
    std::map<std::int64_t, eng::Json> shareInfo;
    // Withdrawals paid: player, option id and kind.
    struct Payment {
        std::int64_t uid;
        std::int64_t cid;
        std::int64_t cbType;
    };
    std::vector<Payment> payments;

    // The conversion relays: the value `Ret` answered to activation reports.
    std::int64_t mate = 1;
};

}  // namespace standin::web
