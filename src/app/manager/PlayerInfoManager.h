// The data manager of records of other players. (Least form until it is built.)
#pragma once

namespace fw {

class PlayerInfoManager {
public:
    static constexpr const char* kName = "PlayerInfoManager";
};

}  // namespace fw
