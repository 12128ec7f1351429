// The stand-in web service's routing: one handler per web action. A call carries the
// action, the query keys in the order they came (decoded), the raw query and the body;
// a handler answers with a status, a content type and a body, usually a WebReply record
// {code, msg, data} as JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Json.h"

namespace standin::web {

using eng::Json;

inline constexpr const char* kJsonContentType = "application/json; charset=utf-8";
inline constexpr const char* kTextContentType = "text/plain; charset=utf-8";

struct WebCall {
    std::string method;
    std::string path;
    std::string action;
    // Every key but `action`, decoded, in order.
    std::vector<std::pair<std::string, std::string>> query;
    // The query as it arrived, still encoded.
    std::string rawQuery;
    std::string body;
    // The address the call came from.
    std::string remoteAddress;

    std::optional<std::string> param(const std::string& key) const;
    // A key read as a whole number; nothing when absent or not one.
    std::optional<std::int64_t> intParam(const std::string& key) const;
    // The keys' names in order.
    std::vector<std::string> keys() const;
};

struct WebAnswer {
    int status = 200;
    std::string contentType = kJsonContentType;
    std::string body;
    // The WebReply's code (0 success) when the body is one.
    int code = 0;
};

// A WebReply record: {code, msg, data}; `data` is left out when null.
WebAnswer reply(int code, const std::string& msg, const Json& data = nullptr);
WebAnswer ok(const Json& data = Json::object());
WebAnswer refuse(const std::string& msg, int code = 1);

class WebRouter {
  public:
    using Handler = std::function<WebAnswer(const WebCall&)>;

    // Adds or replaces the handler of an action.
    void add(const std::string& action, Handler handler);
    bool has(const std::string& action) const { return handlers_.count(action) > 0; }
    std::vector<std::string> actions() const;
    // The action's answer; an unknown action is a WebReply failure.
    WebAnswer dispatch(const WebCall& call) const;

  private:
    std::map<std::string, Handler> handlers_;
};

// Splits and decodes a raw query ("a=1&b=%20"); "+" stays as it is.
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& raw);
std::string percentDecode(const std::string& text);

}  // namespace standin::web
