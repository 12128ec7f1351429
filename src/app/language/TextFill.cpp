/*
 * Replaces printf-style placeholders with values taken in order, without ever handing the text to
 * a real printf. fillPlaceholders scans for a percent sign, flags and a letter, and fill formats
 * the value by that letter. Text that does not form a placeholder is copied as it stands, and a
 * value of the wrong type or a missing one still gives a result.
 */
#include "app/language/TextFill.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <optional>

#include "app/tools/Formatting.h"

namespace fw {

namespace {

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isFlagOrWidth(char c) {
    return c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

constexpr int kMaxPrecision = 20;

// The digits after the "." of a placeholder's flags (6 without a "."), at most kMaxPrecision.
int precisionOf(std::string_view flags) {
    const std::size_t dot = flags.find('.');
    if (dot == std::string_view::npos) return 6;
    int digits = 0;
    for (char c : flags.substr(dot + 1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        // Clamping at every digit also prevents overflow: ".2" gives 2, a bare "." gives 0 and
        // ".99" gives 20.
        digits = std::min(digits * 10 + (c - '0'), kMaxPrecision);
    }
    return digits;
}

std::optional<double> asNumber(const TextValue& v) {
    if (const double* d = std::get_if<double>(&v)) return *d;
    return tools::toNumber(std::get<std::string>(v));
}

std::string asText(const TextValue& v) {
    if (const double* d = std::get_if<double>(&v)) return tools::plainNumber(*d);
    return std::get<std::string>(v);
}

// A whole number with the flags of the placeholder: "-" left-aligns, a leading "0" pads
// with zeros, the digits give the least width.
std::string wholeNumber(double v, std::string_view flags) {
    // The precision is cut off first, so "05.2" is read as "05": zero padding and width 5.
    flags = flags.substr(0, flags.find('.'));
    bool left = false;
    bool zeros = false;
    std::size_t i = 0;
    for (; i < flags.size() && (flags[i] == '-' || flags[i] == '0'); ++i) {
        (flags[i] == '-' ? left : zeros) = true;
    }
    std::size_t width = 0;
    // The width is capped at 64, which bounds the padding a text can ask for.
    for (; i < flags.size(); ++i) width = std::min<std::size_t>(width * 10 + (flags[i] - '0'), 64);
    // Fractions are cut toward zero, so -3.7 gives -3. The result for -0.4 would be "-0" and is
    // corrected below; infinities and NaN give "0".
    std::string digits = std::isfinite(v) ? fmt::format("{:.0f}", std::trunc(v)) : "0";
    if (digits == "-0") digits = "0";
    if (digits.size() >= width) return digits;
    std::size_t pad = width - digits.size();
    if (left) return digits + std::string(pad, ' ');
    if (!zeros) return std::string(pad, ' ') + digits;
    // Zeros go between the sign and the digits: -42 with "05" becomes "-0042".
    std::size_t sign = digits[0] == '-' ? 1 : 0;
    return digits.substr(0, sign) + std::string(pad, '0') + digits.substr(sign);
}

std::string fill(char letter, std::string_view flags, const TextValue* value) {
    if (!value) return {};
    switch (letter) {
        case 'd':
        case 'i': {
            auto n = asNumber(*value);
            return n ? wholeNumber(*n, flags) : asText(*value);
        }
        case 'g':
            // Unlike the other letters, this one turns text that is not a number into 0 instead of
            // showing it.
            return tools::formateScoreStr(asNumber(*value).value_or(0));
        case 'f': {
            auto n = asNumber(*value);
            if (!n) return asText(*value);
            // Only the precision is used here: "%8.2f" with 3.14159 gives "3.14" without padding.
            return std::isfinite(*n) ? fmt::format("{:.{}f}", *n, precisionOf(flags)) : "0";
        }
        default:
            return asText(*value);
    }
}

}  // namespace

std::string fillPlaceholders(std::string_view text, const std::vector<TextValue>& values) {
    std::string out;
    out.reserve(text.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < text.size() && isFlagOrWidth(text[j])) ++j;
        // A percent sign not followed by a letter after its flags, as in "100% sure", is copied,
        // and the scan goes on right behind it.
        if (j >= text.size() || !isLetter(text[j])) {
            out += c;
            ++i;
            continue;
        }
        const TextValue* value = next < values.size() ? &values[next] : nullptr;
        // A placeholder uses up its position even when the values have run out: "%s-%s" with the
        // single value "a" gives "a-".
        ++next;
        out += fill(text[j], text.substr(i + 1, j - i - 1), value);
        i = j + 1;
    }
    return out;
}

}  // namespace fw
