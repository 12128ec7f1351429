// The registry of player-information objects by user id, with the player's own id.
// Nothing fills it yet; what it holds stays for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "app/models/PlayerInfo.h"
#include "engine/base/Json.h"

namespace fw {

class PlayerInfoManager {
  public:
    static constexpr const char* kName = "PlayerInfoManager";
    static constexpr std::int64_t kNoUid = -1;

    // Stores an object made from a record with a numeric `uid` under that id, replacing an
    // earlier one; false for anything else.
    bool addPlayerInfo(const eng::Json& record);
    // addPlayerInfo, and the record's id becomes the own id.
    void initMyPlayerInfo(const eng::Json& record);
    // A copy of the object stored under the id.
    std::optional<PlayerInfo> getPlayerInfo(std::int64_t uid) const;
    std::int64_t getMyUid() const { return myUid_; }
    std::optional<PlayerInfo> getMyInfo() const { return getPlayerInfo(myUid_); }
    // Hands the record to the object stored under the record's `uid`.
    void updatePlayerInfo(std::int64_t uid, const eng::Json& record);

  private:
    static std::optional<std::int64_t> uidOf(const eng::Json& record);

    std::map<std::int64_t, PlayerInfo> players_;
    std::int64_t myUid_ = kNoUid;
};

}  // namespace fw
