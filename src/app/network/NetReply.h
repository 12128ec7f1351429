// What every socket callback receives. Callers test `data` for success, `err` for a server
// error and `socket` for a local failure:
//   data    on success: a fixed-size reply's first record, or the empty list when it holds
//           none; a variable-length reply's one record;
//   datas   a fixed-size reply's records, possibly none;
//   err     {code} on a server error (701 when the device-token confirmation after the
//           login failed);
//   socket  on a local failure: 0 the connection closed (or timed out) while the request
//           waited; 1 the connection attempt or the login send failed (login only); 2 the
//           send failed, a stop code refused it, or its reply could not be decoded;
// and always `cmd`, `code` and `status`; `tag` once a tag was given. On received messages
// `code` is 200, or 666 for the server's error message; on local failures it is the
// connection code, the close code or the stop code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/network/cmd.h"
#include "engine/base/Json.h"
#include "engine/net/DataBuffer.h"

namespace fw {

using eng::Json;

struct NetReply {
    std::optional<std::uint32_t> tag;
    // The request's catalogue entry; nullptr on a push whose id is unknown and on the
    // same-port redirect, whose `msgId` is then the id as received.
    const CmdEntry* cmd = nullptr;
    std::uint32_t msgId = 0;
    std::optional<eng::DataBuffer> buffer;  // received messages only
    int code = 0;
    std::string status;
    std::optional<int> socket;
    std::optional<Json> data;
    std::optional<Json> datas;
    std::optional<Json> err;

    // A code that is no number: still an error, though none the catalogue names.
    static constexpr std::int64_t kUnreadableCode = -1;

    // The server's error code, when the reply carries one.
    std::optional<std::int64_t> errCode() const {
        if (!err || !err->is_object() || !err->contains("code")) return std::nullopt;
        const Json& code = (*err)["code"];
        if (code.is_number_integer()) return code.get<std::int64_t>();
        if (code.is_number_float() && code.get<double>() >= -9.2e18 &&
            code.get<double>() <= 9.2e18) {
            return static_cast<std::int64_t>(code.get<double>());
        }
        return kUnreadableCode;
    }
};

// What a send returns. A request's outcome comes only through its callback, once: the reply,
// the server's error, a local failure, or the close or time-out of the connection. The result
// says where the request stands when the send returns; it is never a failure or an answer.
namespace SendResult {
// Handed to the connection: the callback runs with the answer.
inline constexpr int Sent = 0;
// Waiting for the next login, after which it goes: the callback runs with its answer then (or
// with the failure of that login).
inline constexpr int Queued = -1;
// Nothing went and no callback will run: the app is exiting, the catalogue has no such
// command, or there is no socket client.
inline constexpr int NotSent = -2;
// Any other result, a positive code, is a refusal on the spot (a stop code, a request that
// cannot be written): the callback has already run with that failure.

// Whether the callback has run or is still to run: everything but NotSent.
constexpr bool answers(int result) {
    return result != NotSent;
}
}  // namespace SendResult

}  // namespace fw
