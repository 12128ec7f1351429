// The records of the manor as the manager holds them: an apprentice (a player invited by
// this player, or by one of its apprentices), a day of collected contribution and the
// direct-rebate settings. Amounts count 10000 units to the yuan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw {

struct ManorApprentice {
    std::int64_t uid = 0;  // 0 marks an empty entry
    int lev = 0;           // 1 a direct apprentice, 2 an apprentice's apprentice
    double tec = 0;        // ready to collect
    double today_tec = 0;
    double last_tec = 0;
    double all_tec = 0;
    std::string nick_name;
    std::string head;  // avatar address
    int player_lev = 0;
    int fruit_id = 0;  // the item id of the tree on its plot
    int friend_draw_flag = 0;

    // A reply's record; nothing when its uid is not a whole number of the id range, so
    // that no text from a reply ever reaches a later address as an id.
    static std::optional<ManorApprentice> fromJson(const eng::Json& record);
    eng::Json toJson() const;
};

// One day of the contribution records: the day (server seconds) and what was collected.
struct ManorResearchRow {
    std::int64_t day = 0;
    double f2 = 0;
};

// The direct rebate: the total contribution an apprentice needs, the claims an account may
// make, the amount of one claim and the claims made.
struct ManorStraightBack {
    double draw_condition = 10000;
    int draw_num = 10;
    double draw_val = 10000;
    int friend_draw_num = 0;
};

// The item id of a page's short tree number: 0 is 101, any other n is 100 + n.
int manorItemId(int shortId);

// A whole number of a record's field within the id range (0 to 2^53), or nothing.
std::optional<std::int64_t> manorWholeNumber(const eng::Json& record, const char* key);

}  // namespace fw
