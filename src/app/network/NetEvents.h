// The events of the network layer: the socket client's pushes and system messages, and the
// web replies that go out on the bus besides their callbacks. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include <cstdint>

#include "app/network/NetReply.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "pshmsg"(the decoded push).
inline const Event<NetReply> kPshmsg{"pshmsg"};
// "MailListSecuccs"(ok, reply or null).
inline const Event<bool, eng::Json> kMailListSecuccs{"MailListSecuccs"};
// "LeaveMsgList" / "otherLeaveMsgList"(ok, reply or null, the player's id).
inline const Event<bool, eng::Json, std::int64_t> kLeaveMsgList{"LeaveMsgList"};
inline const Event<bool, eng::Json, std::int64_t> kOtherLeaveMsgList{"otherLeaveMsgList"};
// "bankMyLucky"(reply or null).
inline const Event<eng::Json> kBankMyLucky{"bankMyLucky"};
// The server asks for the real-name check (a system message of the socket client); the
// login scene hears it.
inline const Event<> kOpenRealNameCheck{"openRealNameCheck"};

}  // namespace fw
