#include "standin/FaultOptions.h"

#include <charconv>

#include "app/network/cmd.h"
#include "standin/game/GameServer.h"
#include "standin/web/WebService.h"

namespace standin {

const char* const kGameFaultHelp =
    "COMMAND=KIND[:ARG][@TIMES] (COMMAND group.name or *): error:CODE, system:NAME, "
    "redirect:PORT, drop, slow:SECONDS, close, garbage, mismatch";
const char* const kWebFaultHelp =
    "ACTION=KIND[:ARG][@TIMES] (ACTION a web action or *): 404, 500, notjson, wrongtype, "
    "code[:N], slow[:SECONDS]";

namespace {

// Takes the whole text or nothing: "0x1F" gives 31 and "12" gives 12, while "12a", an empty text,
// a bare "0x" and a number too large for long long are refused. The prefix is skipped by hand
// because std::from_chars does not accept it in base 16.
std::optional<long long> wholeNumber(const std::string& text) {
    long long value = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (ec != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

std::optional<double> seconds(const std::string& text) {
    double value = 0;
    auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || stop != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// Splits from the outside in. For "auth.login=error:0x10@3" the target is "auth.login", the count
// 3 is cut off the end, and the remaining "error:0x10" gives the kind "error" and the argument
// "0x10".
std::optional<FaultSpec> parseFault(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return std::nullopt;
    FaultSpec spec;
    spec.target = text.substr(0, eq);
    std::string rest = text.substr(eq + 1);
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        auto times = wholeNumber(rest.substr(at + 1));
        // A count must be a whole number above zero; without an @ part, times keeps its default of
        // -1, which stands for every request.
        if (!times || *times <= 0) return std::nullopt;
        spec.times = static_cast<int>(*times);
        rest.resize(at);
    }
    const auto colon = rest.find(':');
    // Without a colon, find() gives npos and substr() takes the whole rest as the kind, leaving
    // the argument empty.
    spec.kind = rest.substr(0, colon);
    if (colon != std::string::npos) spec.arg = rest.substr(colon + 1);
    if (spec.kind.empty()) return std::nullopt;
    return spec;
}

// The handler is built and its argument checked before inject() is reached, so a refused fault
// leaves the server as it was.
std::optional<std::string> applyGameFault(game::GameServer& server, const FaultSpec& spec) {
    namespace script = game::script;
    game::GameServer::Handler handler;
    if (spec.kind == "error") {
        auto code = wholeNumber(spec.arg);
        if (!code || *code <= 0) return "error wants a code: " + spec.arg;
        handler = script::error(static_cast<std::uint32_t>(*code));
    } else if (spec.kind == "system") {
        // The name is looked up among the client's own system messages first, so that an unknown
        // one is reported here.
        if (!fw::cmd::get("sysmsg", spec.arg)) return "no system message " + spec.arg;
        handler = script::system(spec.arg);
    } else if (spec.kind == "redirect") {
        auto port = wholeNumber(spec.arg);
        if (!port || *port <= 0 || *port > 65535) return "redirect wants a port: " + spec.arg;
        handler = script::redirect(static_cast<int>(*port));
    } else if (spec.kind == "slow") {
        auto s = seconds(spec.arg);
        if (!s) return "slow wants seconds: " + spec.arg;
        handler = script::delay(server, *s);
    } else if (spec.kind == "drop") {
        handler = script::drop();
    } else if (spec.kind == "close") {
        handler = script::closeConnection();
    } else if (spec.kind == "garbage") {
        handler = script::garbage();
    } else if (spec.kind == "mismatch") {
        handler = script::mismatched();
    } else {
        return "unknown game fault " + spec.kind;
    }
    try {
        server.inject(spec.target, std::move(handler), spec.times);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return std::nullopt;
}

std::optional<std::string> applyWebFault(web::WebService& service, const FaultSpec& spec) {
    using web::Fault;
    // Both values are passed whatever the kind; these defaults stand unless "slow" or "code" sets
    // its own.
    double wait = 0;
    int code = 1;
    Fault kind;
    if (spec.kind == "404") {
        kind = Fault::NotFound;
    } else if (spec.kind == "500") {
        kind = Fault::ServerError;
    } else if (spec.kind == "notjson") {
        kind = Fault::NotJson;
    } else if (spec.kind == "wrongtype") {
        kind = Fault::WrongType;
    } else if (spec.kind == "code") {
        kind = Fault::CodeFailure;
        if (!spec.arg.empty()) {
            auto n = wholeNumber(spec.arg);
            // A bare "code" keeps the default 1. Zero is refused, while negative codes are
            // accepted.
            if (!n || *n == 0) return "code wants a code other than 0: " + spec.arg;
            code = static_cast<int>(*n);
        }
    } else if (spec.kind == "slow") {
        kind = Fault::Slow;
        // The wait may be left out here, unlike in the game's "slow": "slow" alone means 5
        // seconds, "slow:0.5" half a second.
        auto s = spec.arg.empty() ? std::optional<double>(5) : seconds(spec.arg);
        if (!s) return "slow wants seconds: " + spec.arg;
        wait = *s;
    } else {
        return "unknown web fault " + spec.kind;
    }
    service.fault(spec.target, kind, spec.times, wait, code);
    return std::nullopt;
}

}  // namespace standin
