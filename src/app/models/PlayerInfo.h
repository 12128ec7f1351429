// The record the player-information manager keeps for a player. It holds nothing yet.
#pragma once

#include "engine/base/Json.h"

namespace fw {

class PlayerInfo {
  public:
    explicit PlayerInfo(const eng::Json& /*data*/) {}
    void updataData(const eng::Json& /*data*/) {}
};

}  // namespace fw
