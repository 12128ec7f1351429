/*
 * Checks a typed phone number and masks one for display, both working on bytes and keeping no
 * state between calls.
 */
#include "app/lobby/popui/PhoneRule.h"

#include <regex>

#include "app/tools/Formatting.h"

namespace fw::PhoneRule {

// The order decides which toast is seen: "1380013" is a number but has 7 characters, so it gives
// kNotEleven, while "12345678901" passes the length test and fails on its second digit, giving
// kBadNumber.
std::optional<std::string> check(const std::optional<std::string>& text, const std::string& hint) {
    if (!text || text->empty() || *text == hint) return kEmpty;
    if (!tools::toNumber(*text)) return kNotNumber;
    if (text->size() != 11) return kNotEleven;
    // Static, so the pattern is compiled on the first call that gets this far and then reused.
    static const std::regex kMobile("1[3-9][0-9]{9}");
    if (!std::regex_match(*text, kMobile)) return kBadNumber;
    return std::nullopt;
}

std::string masked(const std::string& number) {
    // Shorter text is returned whole: the two kept pieces would overlap, and below 4 characters
    // the unsigned subtraction would wrap and make substr throw. "13912345678" becomes
    // "139****5678".
    if (number.size() < 7) return number;
    return number.substr(0, 3) + "****" + number.substr(number.size() - 4);
}

}  // namespace fw::PhoneRule
