// The player's records in the key-value store (data.upload, data.download), the named
// server resources (auth.resources), and data.pass, which no caller sends and which is
// acknowledged without a change.
//
// A record's key is its name followed by the player's user id; the stand-in takes the id
// from the session's login, never from the key: a key that carries another id (or none) is
// refused, so no client reads or writes another player's records, and so is a name the
// server keeps for itself (Records.h): nothing it pays from is a client's record.
// Resources are served from a fixed list of names only, out of res/server/ of the source
// tree.
#include <array>
#include <string>
#include <string_view>

#include "engine/base/FileUtils.h"
#include "standin/game/PlayerRecord.h"
#include "standin/world/Records.h"

namespace standin::game {

namespace {

// The largest record the stand-in keeps.
constexpr std::size_t kMaxRecordBytes = 256 * 1024;

constexpr std::array<std::string_view, 6> kResources = {"parkManage.json", "advConfig.json",
                                                        "kefu.json",       "little_redpack.json",
                                                        "greens.json",     "orders.json"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The record name of a key of the logged-in player, or nothing when the key does not end
// in exactly that player's id.
std::optional<std::string> recordName(std::string_view key, std::uint64_t uid) {
    const std::string id = std::to_string(uid);
    if (key.size() <= id.size() || key.substr(key.size() - id.size()) != id) return std::nullopt;
    std::string_view name = key.substr(0, key.size() - id.size());
    if (isDigit(name.back())) return std::nullopt;  // the key's id has more digits
    return std::string(name);
}

eng::Json streamRecord(const std::string& text) {
    return {{"stream_size", text.size()}, {"stream", text}};
}

Answer upload(PlayerCall& c) {
    auto name = recordName(c.text("key"), c.uid);
    const std::string text = c.text("stream");
    if (!name || world::records::isServerOwned(*name) || text.size() > kMaxRecordBytes ||
        c.num("stream_size", -1) != static_cast<std::int64_t>(text.size())) {
        return Answer::error(err::kRefused);
    }
    world::records::put(c.tx, c.uid, *name, text);
    return Answer::record();
}

Answer download(PlayerCall& c) {
    auto name = recordName(c.text("key"), c.uid);
    if (!name) return Answer::error(err::kRefused);
    return Answer::record(streamRecord(world::records::get(c.tx, c.uid, *name).value_or("")));
}

Answer resources(PlayerCall& c) {
    const std::string name = c.text("filename");
    bool known = false;
    for (auto r : kResources) known = known || r == name;
    if (!known) return Answer::error(err::kRefused);
    auto text = eng::FileUtils::getInstance().getStringFromFile(std::string(FW_PACKAGE_ROOT) +
                                                                "/res/server/" + name);
    return Answer::record(streamRecord(text.value_or("")));
}

}  // namespace

void installDataHandlers(GameServer& server) {
    server.handlePlayer("data", "upload", upload);
    server.handlePlayer("data", "download", download);
    server.handlePlayer("data", "pass", [](PlayerCall&) { return Answer::record(); });
    server.handlePlayer("auth", "resources", resources);
}

}  // namespace standin::game
