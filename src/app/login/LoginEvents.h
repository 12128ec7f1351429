// The events of the login road, heard by the login scene. (How to raise and hear:
// mvc/Event.h.)
#pragma once

#include "app/network/NetReply.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// "setConnectStateFunc"(connected): the road reached the server, or stopped.
inline const Event<bool> kSetConnectStateFunc{"setConnectStateFunc"};
// "onLogin"(the login record sent, its reply).
inline const Event<eng::Json, NetReply> kOnLogin{"onLogin"};
// "loginFinish"(the login data): every request after the login has answered.
inline const Event<eng::Json> kLoginFinish{"loginFinish"};
// The privacy popup was agreed to.
inline const Event<> kAgreeEnterGame{"agreeEnterGame"};
// The cash-draw screen closed: the real-name check closes with it.
inline const Event<> kCashDrawViewClose{"CashDrawView_close"};

}  // namespace fw
