/*
 * Validates an identity number by running cheap format tests first and comparing it with today's
 * date last. verify depends on that order: the digit parser checks nothing itself, so length and
 * characters must be settled before any field is read. The other public functions can be used
 * alone and guard their own input.
 */
#include "app/tools/IDCardVerify.h"

#include <array>
#include <ctime>
#include <tuple>

#include "engine/base/Clock.h"

namespace fw::tools::IDCardVerify {

namespace {

constexpr std::array<int, 17> kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The range must lie inside the text and hold digits only; neither is checked here.
int digits(std::string_view s, std::size_t from, std::size_t count) {
    int v = 0;
    for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

BirthDate today() {
    auto now = static_cast<std::time_t>(eng::clock().wall());
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace

bool isBirthDate(const BirthDate& d) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1900 || d.month < 1 || d.month > 12 || d.day < 1) return false;
    // The leap-day condition adds 1 as an integer, giving February 29 days in 2000 but 28 in 1900.
    int days = kDays[static_cast<std::size_t>(d.month - 1)] + (d.month == 2 && isLeap(d.year));
    return d.day <= days;
}

bool isAllNumberOrWithXInEnd(std::string_view text) {
    if (!text.empty() && text.back() == 'X') text.remove_suffix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (!isDigit(c)) return false;
    }
    return true;
}

std::optional<bool> checkSum(std::optional<std::string_view> number) {
    if (!number || number->size() < 18) return std::nullopt;
    std::string_view n = *number;
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i) {
        if (!isDigit(n[i])) return false;
        sum += kWeights[i] * (n[i] - '0');
    }
    int value = 0;
    if (n[17] == 'X' || n[17] == 'x') {
        value = 10;
    } else if (isDigit(n[17])) {
        value = n[17] - '0';
    } else {
        return false;
    }
    // The remainder runs from 0 to 10, and so does the expected value, with X standing for 10. A
    // weighted sum of 167 gives 176 % 11 = 0 and expects X; a sum of 190 gives 199 % 11 = 1 and
    // expects 9.
    return 10 - ((9 + sum) % 11) == value;
}

int verify(std::string_view number, std::optional<int> minimumAge) {
    if (number.size() != 18) return ErrLength;
    // A lower-case x is refused here, although checkSum alone would accept it.
    if (!isAllNumberOrWithXInEnd(number)) return ErrUnknowCharactor;
    int region = digits(number, 0, 2);
    if (region < 11 || region > 65) return ErrProvince;
    BirthDate birth{digits(number, 6, 4), digits(number, 10, 2), digits(number, 12, 2)};
    if (!isBirthDate(birth)) return ErrBirthDate;
    if (!checkSum(number).value_or(false)) return ErrCodeSum;
    BirthDate now = today();
    auto key = [](const BirthDate& d) { return std::tuple(d.year, d.month, d.day); };
    // A birth date of today passes; a later one is reported like a date that does not exist.
    if (key(birth) > key(now)) return ErrBirthDate;
    if (minimumAge) {
        int years = now.year - birth.year;
        // In the year the age is reached, month and day decide. With a limit of 18 and a birthday
        // on 15 June, 14 June is too early and 15 June is enough. Someone born on 29 February
        // reaches it on 1 March in a common year.
        bool reached = years > *minimumAge ||
                       (years == *minimumAge &&
                        std::tuple(now.month, now.day) >= std::tuple(birth.month, birth.day));
        if (!reached) return ErrTooYoung;
    }
    return ErrSuccess;
}

std::optional<std::size_t> getChineseLength(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text->size()) {
        auto b = static_cast<unsigned char>((*text)[i]);
        // The lead byte tells the length: 0xE4 means 3 bytes. ASCII and two-byte characters give
        // 0, which rejects the whole text.
        std::size_t len = b > 0xFB ? 6 : b > 0xF5 ? 5 : b > 0xEF ? 4 : b > 0xDF ? 3 : 0;
        if (len == 0) return std::nullopt;
        i += len;
        ++count;
    }
    return count;
}

}  // namespace fw::tools::IDCardVerify
