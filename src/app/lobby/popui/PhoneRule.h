// The phone number rule of the binding popups: the first failing test's toast, or nothing
// for a number that may be bound.
#pragma once

#include <optional>
#include <string>

namespace fw::PhoneRule {

inline constexpr const char* kEmpty = "手机号码不能为空";
inline constexpr const char* kNotNumber = "手机号码只能包含数字";
inline constexpr const char* kNotEleven = "手机号码必须为11位";
inline constexpr const char* kBadNumber = "请输入正确手机号";

// Tested in order: absent, empty or the popup's hint; not readable as a number; not 11
// characters; not "1", a digit from 3 to 9 and nine more digits.
std::optional<std::string> check(const std::optional<std::string>& text, const std::string& hint);

// The first three characters, "****" and the last four.
std::string masked(const std::string& number);

}  // namespace fw::PhoneRule
