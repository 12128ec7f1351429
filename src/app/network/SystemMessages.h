// The server's system messages (group sysmsg) as the socket client meets them, and the
// texts they show. Eight are recognised by id whatever their tag and end or change the
// player's login (remote_login, system_defend, system_iteration, system_notic, frozen,
// kick, frozenEx, under_age); five answer a request (err, redirect_reply, need_check,
// login_debar, ac_hint). The handlers are members of NetClient (SystemMessages.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Json.h"

namespace fw::sysmsg {

inline constexpr const char* kPermanentFreezeText = "观看广告过程中恶意点击或账号异常，被永久冻结";
inline constexpr const char* kAntiAddictionText =
    "【防沉迷提示】您当前的账号已绑定实名信息，根据监管要求，您将执行以下防沉迷策略:周五、"
    "周六、周日和法定节假日,每日20时-21时向未成年人提供1小时网络游戏服务,其他时间均不得以任何"
    "形式向未成年人提供网络游戏服务";

bool isAnyTagMessage(std::uint32_t msgId);
bool isReplyMessage(std::uint32_t msgId);

// "<h>小时<m>分钟", each part only when it is not 0.
std::string durationText(std::uint64_t hours, std::uint64_t minutes);
// The temporary-freeze text around a duration.
std::string temporaryFreezeText(std::uint64_t hours, std::uint64_t minutes);
// The text of a frozenEx record: temporary for frozen_sec above 0, else permanent. A
// freeze under a minute reads as one minute.
std::string frozenExText(const eng::Json& record);
// The text of a login_debar record, by the first rule that holds.
std::string loginDebarText(const eng::Json& record);

}  // namespace fw::sysmsg
