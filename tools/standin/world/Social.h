// Mail between players (an item and a text, read once) and messages left on a player's
// farm. Texts are kept as they were sent; the client shows them as plain text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/world/Tx.h"

namespace standin::world {

struct Mail {
    std::int64_t gid = 0;
    std::uint64_t uid = 0;
    std::uint64_t from = 0;
    std::int64_t time = 0;
    int itemType = 0;
    std::int64_t itemId = 0;
    std::int64_t itemCount = 0;
    int status = 0;  // 1 once received
    std::string text;
};

struct Message {
    std::int64_t id = 0;
    std::uint64_t from = 0;
    std::int64_t time = 0;
    std::string text;
};

namespace social {

std::int64_t sendMail(Tx& tx, const Mail& mail);
// A player's mail, newest first.
std::vector<Mail> mailOf(Tx& tx, std::uint64_t uid);
// Marks a mail of the player received; the mail, or nothing when it is not theirs or
// was received before.
std::optional<Mail> receiveMail(Tx& tx, std::uint64_t uid, std::int64_t gid);
// Deletes the player's received mail with gids from `lo` to `hi`; returns how many.
int deleteMail(Tx& tx, std::uint64_t uid, std::int64_t lo, std::int64_t hi);

void leaveMessage(Tx& tx, std::uint64_t owner, std::uint64_t from, const std::string& text);
// The messages on a player's farm, newest first, at most `limit`.
std::vector<Message> messagesOf(Tx& tx, std::uint64_t owner, std::int64_t limit);

}  // namespace social
}  // namespace standin::world
