// The player's records in the key-value store (data.upload, data.download) and the named
// server resources (auth.resources).
//
// A record's key is its name followed by the player's user id; the stand-in takes the id
// from the session's login, never from the key: a key that carries another id (or none) is
// refused, so no client reads or writes another player's records. Resources are served
// from a fixed list of names only, out of res/server/ of the source tree.
#include <array>
#include <string>
#include <string_view>

#include "engine/base/FileUtils.h"
#include "standin/game/GameServer.h"
#include "standin/game/Handlers.h"

namespace standin::game {

namespace {

// The server's error code for a refused request ("数据获取失败").
constexpr std::uint32_t kRefused = 0x0a;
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

// The player's records, by name, as the JSON texts the client stored.
eng::Json& recordsOf(Player& p) {
    eng::Json& records = p.state["records"];
    if (!records.is_object()) records = eng::Json::object();
    return records;
}

// Checks the session's login and the key; answers the refusal itself.
std::optional<std::string> ownRecord(Session& session, const Request& req) {
    Player* p = session.player();
    auto name = p ? recordName(eng::json::getString(req.data, "key"), p->uid) : std::nullopt;
    if (!name) session.replyError(req, kRefused);
    return name;
}

void upload(Session& session, const Request& req) {
    auto name = ownRecord(session, req);
    if (!name) return;
    const std::string text = eng::json::getString(req.data, "stream");
    if (text.size() > kMaxRecordBytes ||
        eng::json::getInt(req.data, "stream_size", -1) != static_cast<std::int64_t>(text.size())) {
        return session.replyError(req, kRefused);
    }
    recordsOf(*session.player())[*name] = text;
    session.reply(req);
}

void download(Session& session, const Request& req) {
    auto name = ownRecord(session, req);
    if (!name) return;
    const eng::Json& records = recordsOf(*session.player());
    auto it = records.find(*name);
    session.reply(req, streamRecord(it != records.end() ? it->get<std::string>() : ""));
}

void resources(Session& session, const Request& req) {
    const std::string name = eng::json::getString(req.data, "filename");
    bool known = false;
    for (auto r : kResources) known = known || r == name;
    if (!known || !session.player()) return session.replyError(req, kRefused);
    auto text = eng::FileUtils::getInstance().getStringFromFile(std::string(FW_PACKAGE_ROOT) +
                                                                "/res/server/" + name);
    session.reply(req, streamRecord(text.value_or("")));
}

}  // namespace

void installDataHandlers(GameServer& server) {
    server.handle("data", "upload", upload);
    server.handle("data", "download", download);
    server.handle("auth", "resources", resources);
}

}  // namespace standin::game
