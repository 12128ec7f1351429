/*
 * Builds the key-value requests for a player's records and sorts a download's reply into stored,
 * absent or failed.
 */
#include "app/manager/PlayerRecords.h"

#include "Log.h"

namespace fw::records {

using eng::Json;

std::string key(std::string_view name, std::int64_t uid) {
    std::string k(name);
    k += std::to_string(uid);
    return k;
}

Json uploadRequest(std::string_view name, std::int64_t uid, const Json& value) {
    std::string text = eng::json::dump(value);
    Json req = Json::object();
    req["key"] = key(name, uid);
    // The size must be taken before the next line moves the text away.
    req["stream_size"] = text.size();
    req["stream"] = std::move(text);
    return req;
}

Json downloadRequest(std::string_view name, std::int64_t uid) {
    return Json{{"key", key(name, uid)}};
}

Download readDownload(const NetReply& reply) {
    Download d;
    const Json* data = reply.data && reply.data->is_object() ? &*reply.data : nullptr;
    // With no object in the reply the outcome keeps its default, Failed, which makes RecordGate
    // refuse uploads.
    if (!data) return d;
    if (eng::json::getNumber(*data, "stream_size") <= 0) {
        d.outcome = Download::Outcome::Absent;
        return d;
    }
    auto parsed = eng::json::parse(eng::json::getString(*data, "stream"));
    if (!parsed) {
        log("a stored record does not decode as JSON; taken as no record");
        // Unlike Failed, Absent lets RecordGate allow an upload, which then replaces the
        // undecodable text.
        d.outcome = Download::Outcome::Absent;
        return d;
    }
    d.outcome = Download::Outcome::Stored;
    d.value = std::move(*parsed);
    return d;
}

}  // namespace fw::records
