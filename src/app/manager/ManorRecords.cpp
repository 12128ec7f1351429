/*
 * Turns the apprentice records of server replies into ManorApprentice values and back.
 * ManorApprentice::fromJson is strict about the uid alone, which manorWholeNumber checks; the
 * other fields go through the lenient JSON getters. toJson writes the same keys that fromJson
 * reads, so a record can make the round trip.
 */
#include "app/manager/ManorRecords.h"

#include <cmath>

namespace fw {

namespace {

constexpr double kLargestId = 9007199254740992.0;  // 2^53: every id a JSON number holds exactly

int intOf(const eng::Json& record, const char* key) {
    return static_cast<int>(eng::json::getInt(record, key));
}

}  // namespace

// A signed integer is compared as an integer, while unsigned and fractional numbers are compared
// as doubles. So 3 and 3.0 both give 3, whereas -1, 3.5, the text "3" and a missing key give
// nothing.
std::optional<std::int64_t> manorWholeNumber(const eng::Json& record, const char* key) {
    if (!record.is_object()) return std::nullopt;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const auto n = it->get<std::int64_t>();
        if (n < 0 || static_cast<double>(n) > kLargestId) return std::nullopt;
        return n;
    }
    if (v < 0 || v > kLargestId || std::floor(v) != v) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

std::optional<ManorApprentice> ManorApprentice::fromJson(const eng::Json& record) {
    const auto uid = manorWholeNumber(record, "uid");
    // Without a usable uid the whole record is refused, so callers must handle an empty result.
    if (!uid) return std::nullopt;
    ManorApprentice a;
    a.uid = *uid;
    a.lev = intOf(record, "lev");
    a.tec = eng::json::getNumber(record, "tec");
    a.today_tec = eng::json::getNumber(record, "today_tec");
    a.last_tec = eng::json::getNumber(record, "last_tec");
    a.all_tec = eng::json::getNumber(record, "all_tec");
    a.nick_name = eng::json::getString(record, "nick_name");
    a.head = eng::json::getString(record, "head");
    a.player_lev = intOf(record, "player_lev");
    a.fruit_id = intOf(record, "fruit_id");
    a.friend_draw_flag = intOf(record, "friend_draw_flag");
    return a;
}

eng::Json ManorApprentice::toJson() const {
    return {{"uid", uid},
            {"lev", lev},
            {"tec", tec},
            {"today_tec", today_tec},
            {"last_tec", last_tec},
            {"all_tec", all_tec},
            {"nick_name", nick_name},
            {"head", head},
            {"player_lev", player_lev},
            {"fruit_id", fruit_id},
            {"friend_draw_flag", friend_draw_flag}};
}

int manorItemId(int shortId) {
    // Short numbers 0 and 1 both give 101; 7 gives 107.
    return shortId == 0 ? 101 : 100 + shortId;
}

}  // namespace fw
