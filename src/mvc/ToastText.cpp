/*
 * Turns the argument into display text by first trying to read it as a hint code. The parser is
 * strict, and whatever fails on the way, be it the syntax, the range or the lookup, falls back to
 * showing the input itself. Only blank strings and arguments that are neither number nor string
 * give nothing.
 */
#include "mvc/ToastText.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "app/language/HintWords.h"
#include "app/language/TextFill.h"
#include "app/tools/Formatting.h"
#include "app/widgets/RichTextMarkup.h"

namespace fw {

namespace {

// An empty string counts as blank. The unsigned type matters, as isspace is undefined for negative
// values, which UTF-8 bytes can be in a signed char.
bool blank(const std::string& s) {
    for (unsigned char c : s) {
        if (!std::isspace(c)) return false;
    }
    return true;
}

// Refusing the empty string keeps ":[x]" from being a code; a sign is no digit, so "-5" stays
// text.
bool digitsOnly(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        if (!std::isdigit(c)) return false;
    }
    return true;
}

// hasParams separates "17", whose hint is shown unfilled, from "17:[]", which has one empty
// parameter.
struct Coded {
    long long code = 0;
    std::vector<TextValue> params;
    bool hasParams = false;
};

// The end of the balanced bracket group opening at `at`, or npos.
std::size_t groupEnd(const std::string& s, std::size_t at) {
    // Counts nesting, so "[a[b]c]" ends at index 6 and not at the inner bracket.
    int depth = 0;
    for (std::size_t i = at; i < s.size(); ++i) {
        if (s[i] == '[') ++depth;
        if (s[i] == ']' && --depth == 0) return i;
    }
    return std::string::npos;
}

std::optional<long long> number(const std::string& digits) {
    long long v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Too many digits for a long long is a failure here, which leaves the string plain text.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return v;
}

// "17", or "17:[a][b]" with the groups running exactly to the end.
std::optional<Coded> parseCoded(const std::string& s) {
    if (digitsOnly(s)) {
        auto v = number(s);
        if (!v) return std::nullopt;
        return Coded{*v, {}, false};
    }
    std::size_t colon = s.find(':');
    // Keeps ordinary texts such as "12:30" or "17:" from being read as codes.
    if (colon == std::string::npos || colon + 1 >= s.size() || s[colon + 1] != '[') {
        return std::nullopt;
    }
    std::string digits = s.substr(0, colon);
    if (!digitsOnly(digits)) return std::nullopt;
    auto v = number(digits);
    if (!v) return std::nullopt;
    Coded coded{*v, {}, true};
    for (std::size_t at = colon + 1; at < s.size();) {
        // Anything between or after the groups, as in "17:[a]b", makes the whole string plain
        // text.
        if (s[at] != '[') return std::nullopt;
        std::size_t end = groupEnd(s, at);
        if (end == std::string::npos) return std::nullopt;
        // A value filled into the text shows as it is, never as markup.
        coded.params.emplace_back(richtext::escape(s.substr(at + 1, end - at - 1)));
        at = end + 1;
    }
    return coded;
}

}  // namespace

std::optional<std::string> toastText(const eng::Json& arg) {
    std::string shown;
    std::optional<Coded> coded;
    if (arg.is_number()) {
        shown = arg.is_number_float() ? tools::formateScoreStr(arg.get<double>()) : arg.dump();
        // Whole numbers can be codes; 17.5 is only formatted.
        if (arg.is_number_integer()) coded = Coded{arg.get<long long>(), {}, false};
    } else if (arg.is_string()) {
        shown = arg.get<std::string>();
        if (blank(shown)) return std::nullopt;
        coded = parseCoded(shown);
    } else {
        return std::nullopt;
    }
    // Must come before the narrowing to int: 2147483648 is shown as its digits.
    if (!coded || coded->code <= 0 || coded->code > INT32_MAX) return shown;
    auto hint = HintWords::text(static_cast<int>(coded->code));
    if (!hint) return shown;
    if (!coded->hasParams) return std::string(*hint);
    return fillPlaceholders(*hint, coded->params);
}

}  // namespace fw
