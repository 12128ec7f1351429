// The players' accounts: found by the WeChat openid (or, without one, the unionid) they log
// in with and made at their first login; their profile, level and experience, their inviter
// and their bound phone number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Json.h"
#include "standin/world/Tx.h"

namespace standin::world {

struct Account {
    std::uint64_t uid = 0;
    std::string openid;
    std::string unionid;
    std::string name;
    std::string head;
    int gender = 0;
    std::int64_t regClientType = 0;
    std::int64_t regTime = 0;
    std::int64_t lastLogin = 0;
    std::int64_t lastLogout = 0;
    std::int64_t gameSeconds = 0;
    int level = 1;
    std::int64_t exp = 0;
    std::uint64_t superior = 0;  // the inviter's uid, 0 for none
    std::string phone;
    int phoneChanges = 0;
    std::int64_t phoneChangeTime = 0;
};

// What a login brings: the WeChat identity and profile the client sends.
struct LoginInfo {
    std::string openid;
    std::string unionid;
    std::string name;
    std::string head;
    int gender = 0;
    std::int64_t clientType = 0;
};

namespace accounts {

inline constexpr std::uint64_t kFirstUid = 100001;
inline constexpr int kMaxLevel = 99;

struct Login {
    Account account;
    bool created = false;
    // Seconds since the player's last logout (or login), 0 for a new account.
    std::int64_t offlineSeconds = 0;
};

// Finds or makes the account of a login and notes the login; nothing for a login with
// neither openid nor unionid.
std::optional<Login> login(Tx& tx, const LoginInfo& info);
// Notes the end of a session that began at `since`.
void logout(Tx& tx, std::uint64_t uid, std::int64_t since);
// Makes an account (also used by tests to set up players).
std::uint64_t create(Tx& tx, const LoginInfo& info);
std::optional<Account> find(Tx& tx, std::uint64_t uid);
// The accounts of players who log in (made-up players left out).
std::int64_t count(Tx& tx);

// The experience a level needs before the next (the level table of the client).
std::int64_t levelNeed(int level);
// The role record {level, experience {molecule, denominator}}.
eng::Json role(const Account& account);
// Adds experience, raising the level as it fills; returns the role record after it.
eng::Json addExperience(Tx& tx, std::uint64_t uid, std::int64_t amount);

void setSuperior(Tx& tx, std::uint64_t uid, std::uint64_t superior);
void setPhone(Tx& tx, std::uint64_t uid, const std::string& phone, bool change);

}  // namespace accounts
}  // namespace standin::world
