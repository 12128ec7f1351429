/*
 * Looks up hint texts by code in a table fixed at compile time. text finds the row through find,
 * picks the language column and turns a blank entry into no result, so a caller has one empty case
 * to handle. What both return points into static storage and stays valid for the whole run.
 */
#include "app/language/HintWords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace fw::HintWords {

namespace {

// Codes must be unique, since the first match wins, but their order is free and gaps are allowed:
// 6 to 9 have no row. The text of 17 contains a %s that is returned unfilled, so the caller has to
// put the room name in.
constexpr std::pair<int, Row> kRows[] = {
    {1,
     {"当前系统暂停注册和登录，请稍后再试",
      "Registration and login are suspended in the current system. Please try again later"}},
    {2, {"您正在游戏中，不可购买", "You are in the game, can't buy"}},
    {3, {"您携带的金币不足", "You don't have enough gold coins"}},
    {4, {"参数错误", "Wrong parameter"}},
    {5, {"操作失败", "Operation failed"}},
    {10,
     {"该IP地址登录功能已被禁止，请联系客服了解详细情况",
      "The IP address login function has been disabled. Please contact customer service for "
      "details"}},
    {11,
     {"该机器的登录功能已被禁止，请联系客服了解详细情况",
      "The login function of this machine has been disabled. Please contact customer service for "
      "details"}},
    {12,
     {"您的帐号暂时处于冻结状态，请联系客服了解详细情况",
      "Your account is temporarily frozen. Please contact customer service for details"}},
    {13,
     {"您的帐号不存在或者密码输入有误，请查证后再次登录",
      "Your account does not exist or the password is entered incorrectly. Please check and log in "
      "again"}},
    {14,
     {"您所登录的设备不是常用设备!请短信验证登录",
      "The device you logged in is not a common device! Please verify your login by SMS"}},
    {15, {"SVIP不能登录", "SVIP cannot login"}},
    {16,
     {"抱歉地通知你，您的游戏币数据出现了异常情况，请联系客户服务中心了解详细情况",
      "Sorry to inform you that there is an exception in your game currency data, please contact "
      "customer service center for details"}},
    {17,
     {"您正在%s的游戏房间中,请进入该房间后再次退出",
      "You are in the game room of %s. Please enter the room and exit again"}},
    {18, {"请求过于频繁，请稍后再试", "Too many requests. Please try again later"}},
    {19, {"服务器繁忙，请稍后再试", "The server is busy. Please try again later"}},
    {20, {"登录已过期，请重新登录", "Your login has expired. Please log in again"}},
    {21, {"您的帐号已在其他设备登录", "Your account has logged in on another device"}},
    {22, {"服务器维护中，请稍后再试", "The server is under maintenance. Please try again later"}},
    {23, {"今日次数已用完，请明天再来", "No more tries today. Please come back tomorrow"}},
    {24, {"道具数量不足", "Not enough items"}},
    {25, {"红包券不足", "Not enough vouchers"}},
    {26,
     {"存储已满或无法写入，进度无法保存",
      "Storage is full or cannot be written: progress cannot be saved"}},
};

bool blank(std::string_view s) {
    // An empty string counts as blank too, because all_of is true for an empty range. Only ASCII
    // spaces are tested; a full-width space counts as text.
    return std::all_of(s.begin(), s.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

}  // namespace

const Row* find(int code) {
    // The binding is a reference, so the address returned is that of the table's own row and not
    // of a loop copy.
    for (const auto& [c, row] : kRows) {
        if (c == code) return &row;
    }
    return nullptr;
}

std::optional<std::string_view> text(int code, int language) {
    const Row* row = find(code);
    if (!row) return std::nullopt;
    std::string_view t;
    if (language == kChinese) {
        t = row->zh;
    } else if (language == kEnglish) {
        t = row->en;
    } else {
        // A language such as 3 gives nothing even when the code has a row; there is no fallback to
        // the other column.
        return std::nullopt;
    }
    if (blank(t)) return std::nullopt;
    return t;
}

}  // namespace fw::HintWords
