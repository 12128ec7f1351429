#include "app/network/WebUrl.h"

namespace fw::web {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string QueryValue::encoded() const {
    if (const auto* n = std::get_if<std::int64_t>(&value_))
        return percentEncode(std::to_string(*n));
    return percentEncode(std::get<std::string>(value_));
}

std::string address(std::string_view base, std::string_view action, const QueryKeys& keys) {
    std::string url(base);
    url += action;
    for (const auto& [key, value] : keys) {
        url += '&';
        url += key;
        url += '=';
        url += value.encoded();
    }
    return url;
}

}  // namespace fw::web
