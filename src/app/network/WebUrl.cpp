/*
 * Builds service addresses from a base, an action and ordered keys, and produces a masked form for
 * the log. Each value passes through QueryValue::encoded on its way into the address, while base,
 * action and keys are appended as they are and must already be fit for an address.
 */
#include "app/network/WebUrl.h"

namespace fw::web {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

// Works byte by byte, so a multi-byte UTF-8 character becomes several groups: U+4E2D, stored as E4
// B8 AD, gives "%E4%B8%AD".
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

std::string forLog(std::string_view url) {
    static constexpr std::string_view kPersonal[] = {"unionid",   "mac",        "did",     "imei",
                                                     "androidid", "android_id", "android", "oaid",
                                                     "idfa",      "ua",         "mode"};
    std::string out;
    std::size_t q = url.find('?');
    out.append(url.substr(0, q));
    if (q == std::string_view::npos) return out;
    std::string_view query = url.substr(q);
    while (!query.empty()) {
        // Each piece keeps its leading "?" or "&", so the search starts at 1 to find the next
        // separator.
        std::size_t end = query.find('&', 1);
        std::string_view piece = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end);
        std::size_t eq = piece.find('=');
        // For "&imei=86", eq is 5 and the key is the 4 characters after "&"; the log gets
        // "&imei=***". Matching is exact, so a new personal key must be added to kPersonal as it
        // is spelled in the address.
        std::string_view key = piece.substr(1, eq == std::string_view::npos ? eq : eq - 1);
        bool personal = false;
        for (auto k : kPersonal) personal = personal || key == k;
        if (personal && eq != std::string_view::npos && eq + 1 < piece.size()) {
            out.append(piece.substr(0, eq + 1));
            out.append("***");
        } else {
            out.append(piece);
        }
    }
    return out;
}

}  // namespace fw::web
