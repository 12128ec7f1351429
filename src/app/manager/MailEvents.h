// The events of the mailbox's requests. (How to raise and hear: mvc/Event.h.)
#pragma once

#include <cstdint>

#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

// The list's answer, "MailListSecuccs", is the web request's own (app/network/NetEvents.h).
inline const Event<> kMailListFaild{"MailListFaild"};
// "getmailOk"(the claim's reply record: gid, get_item_id, count).
inline const Event<eng::Json> kGetmailOk{"getmailOk"};
// "getmailFaild"(the mail id of the claim): refused by the server or lost on the way.
inline const Event<std::int64_t> kGetmailFaild{"getmailFaild"};
// "deleMailok" and "deleMailAllok"(lowest id sent, highest id sent, the reply record).
inline const Event<std::int64_t, std::int64_t, eng::Json> kDeleMailok{"deleMailok"};
inline const Event<std::int64_t, std::int64_t, eng::Json> kDeleMailAllok{"deleMailAllok"};

}  // namespace fw
