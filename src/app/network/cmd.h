// `cmd`: the catalogue of socket commands. Each command of a group has a message id (the
// main number plus the sub number shifted 16 bits to the left), its request and reply
// record schemas (from climsg) and whether its reply is variable-length. Callers name a
// command by group and name; the socket client finds the same entry by the id of a
// received message. Also the texts shown for server error codes (`err`) and for
// connection codes (`socket`). Built once on first use; never changes afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/network/RecordSchema.h"

namespace fw {

struct CmdEntry {
    std::string group;
    std::string name;
    std::uint32_t msg = 0;
    const Schema* client = nullptr;  // none: an empty request payload
    const Schema* server = nullptr;  // none: every reply decodes to the empty list
    bool elongate = false;           // the reply is one variable-length record
};

namespace cmd {

inline constexpr std::uint32_t msgId(std::uint32_t main, std::uint32_t sub) {
    return main + (sub << 16);
}

// The entry of a command, or nullptr when the catalogue lacks the group or the command.
const CmdEntry* get(std::string_view group, std::string_view name);
// The entry of a message id, or nullptr.
const CmdEntry* byId(std::uint32_t msg);
// Every command by group, then name.
const std::map<std::string, std::map<std::string, CmdEntry, std::less<>>, std::less<>>& groups();

// The text shown for a server error code: "未知错误（0x%x）" when it has none.
std::string err(std::int64_t code);
// The text shown for a connection code: "网络错误（%s）" when it has none.
std::string socket(std::int64_t code);

// Message ids of the system messages (group sysmsg, main number 1).
namespace sys {
inline constexpr std::uint32_t err = msgId(1, 1);
inline constexpr std::uint32_t redirect_reply = msgId(1, 2);
inline constexpr std::uint32_t remote_login = msgId(1, 3);
inline constexpr std::uint32_t system_notic = msgId(1, 4);
inline constexpr std::uint32_t system_defend = msgId(1, 5);
inline constexpr std::uint32_t system_iteration = msgId(1, 6);
inline constexpr std::uint32_t frozen = msgId(1, 7);
inline constexpr std::uint32_t kick = msgId(1, 8);
inline constexpr std::uint32_t login_debar = msgId(1, 9);
inline constexpr std::uint32_t ac_hint = msgId(1, 10);
inline constexpr std::uint32_t frozenEx = msgId(1, 11);
inline constexpr std::uint32_t need_check = msgId(1, 13);
inline constexpr std::uint32_t under_age = msgId(1, 14);
}  // namespace sys

}  // namespace cmd
}  // namespace fw
