// Checks a resident identity number (18 characters: region, birth date, sequence number
// and an ISO 7064 MOD 11-2 check character) and a name before real-name certification.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace fw::tools::IDCardVerify {

inline constexpr int ErrSuccess = 0;
inline constexpr int ErrLength = 1;
inline constexpr int ErrProvince = 2;
inline constexpr int ErrBirthDate = 3;
inline constexpr int ErrCodeSum = 4;
inline constexpr int ErrUnknowCharactor = 5;
inline constexpr int ErrTooYoung = 6;

struct BirthDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The first failing test's code, or ErrSuccess. Today is the device's local date.
int verify(std::string_view number, std::optional<int> minimumAge = std::nullopt);
// The date exists and its year is 1900 or later.
bool isBirthDate(const BirthDate& date);
// One or more ASCII digits, optionally followed by one upper-case "X".
bool isAllNumberOrWithXInEnd(std::string_view text);
// Whether the check character matches; nothing for an absent or too short text.
std::optional<bool> checkSum(std::optional<std::string_view> number);
// The number of characters when every one takes 3 to 6 bytes; nothing otherwise.
std::optional<std::size_t> getChineseLength(std::optional<std::string_view> text);

}  // namespace fw::tools::IDCardVerify
