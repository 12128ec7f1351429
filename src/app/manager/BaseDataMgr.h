// The data manager of the player's base record and currencies. (Least form until it is
// built: the balances and world positions that the reward flight credits and reads.)
#pragma once

#include <map>
#include <optional>

#include "engine/base/Geometry.h"

namespace fw {

class BaseDataMgr {
  public:
    static constexpr const char* kName = "BaseDataMgr";
    // The game server's time zone, seconds east of GMT.
    static constexpr double kServerTimeZone = 28800;

    // Back to the state before any login.
    void reset() {}

    // The cash-coin balance (10000 units to the yuan); the reward flight adds to it directly.
    double CashRed = 0;
    // The red-envelope vouchers (10000 units to the yuan) and the game coins.
    double redEnvelopes = 0;
    double goldCoin = 0;
    // One-shot: the next balance change clears it and emits no refresh event.
    bool isNoReshView = false;
    double timeZone = kServerTimeZone;

    // Adds to the vouchers, then emits "refreshRedEnvelopes" unless isNoReshView was set.
    void addRedEnvelopes(double value);
    // Adds to the game coins, uploads the coin record, then emits "refreshGoldCoin" unless
    // isNoReshView was set.
    void addGoldCoin(double value);

    // World positions of the lobby's counters, by EC_wPoskey value.
    void setWorldPos(int key, eng::Vec2 pos) { worldPos_[key] = pos; }
    std::optional<eng::Vec2> getWorldPos(int key) const;

  private:
    // Clears isNoReshView; true when the refresh event may be emitted.
    bool takeRefresh();
    // Uploads {goldCoin} to the server's key-value store. (A seam until the store is built.)
    void uploadGoldCoin() {}

    std::map<int, eng::Vec2> worldPos_;
};

}  // namespace fw
