// The stand-in's players, kept in memory: found by their WeChat openid (or unionid) at
// login and created on the first one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Json.h"

namespace standin::game {

struct Player {
    std::uint64_t uid = 0;
    std::string openid;
    std::string unionid;
    std::string name;
    std::string head;
    int gender = 0;
    std::uint32_t regClientType = 0;
    std::uint64_t regTime = 0;
    // Seconds of the wall clock at the last login; 0 before the first.
    std::uint64_t lastSeen = 0;
    // The base player record (the fields of auth_update_resp), without the server time.
    eng::Json base = eng::Json::object();
    // Free-form state that the stand-in's other handlers keep for the player.
    eng::Json state = eng::Json::object();
};

class Players {
  public:
    static constexpr std::uint64_t kFirstUid = 100001;

    // The player of a login request, made when new; `created` tells which.
    Player& login(const eng::Json& request, std::uint64_t nowSeconds, bool& created);
    Player* byUid(std::uint64_t uid);
    std::size_t size() const { return byUid_.size(); }

  private:
    std::map<std::uint64_t, Player> byUid_;
    std::map<std::string, std::uint64_t> byKey_;
    std::uint64_t next_ = kFirstUid;
};

}  // namespace standin::game
