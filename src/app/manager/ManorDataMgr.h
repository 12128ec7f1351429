// The data manager of the invitation estate. (Least form until it is built: the state that
// its reset clears.)
#pragma once

#include <optional>

#include "engine/base/Json.h"

namespace fw {

class ManorDataMgr {
  public:
    static constexpr const char* kName = "ManorDataMgr";

    struct UserPage {
        long long maxUid = 1;  // the next page's cursor
        bool isRequest = false;
        int addCount = 0;
        double refreshTime = 0;
    };
    struct Records {
        eng::Json list = eng::Json::array();
        bool isRefresh = false;
        double refreshTime = 0;
    };
    struct SkillValueClaim {
        bool isRefresh = false;
        double clickTime = 0;
    };

    double requestInterval = 0;
    double withdrawLimit = 0;
    // The direct rebate.
    double draw_condition = 10000;
    int draw_num = 10;
    double draw_val = 10000;
    int friend_draw_num = 0;
    std::optional<eng::Json> baseData;
    std::optional<eng::Json> bindUser;
    // Second- and third-level apprentices, with their paging.
    eng::Json twoUserData = eng::Json::array();
    UserPage twoUserPage;
    eng::Json threeUserData = eng::Json::array();
    UserPage threeUserPage;
    Records researchRecordData;
    Records withdrawRecordData;
    SkillValueClaim isRefreshSkillValue;

    // Back to the state before any login.
    void reset() { *this = ManorDataMgr(); }
    // The daily reset at midnight of the server day.
    void resetByWeeHours() {}
    // The per-frame hook of the lobby tick; nothing to do.
    void updateTime(double /*dt*/) {}
};

}  // namespace fw
