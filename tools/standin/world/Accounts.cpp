/*
 * Keeps the player accounts as rows of the players table, working through the transaction it is
 * handed, so the caller decides what commits together. A login looks its row up by identity,
 * creates it if needed, refreshes the profile and returns the row as it then stands. Experience is
 * stored as progress within the current level, not as a lifetime total, and the role record pairs
 * it with what the next level costs.
 */
#include "standin/world/Accounts.h"

#include <algorithm>
#include <limits>

namespace standin::world::accounts {

namespace {

// fromRow reads these by position, so a column added or moved here must be matched there.
constexpr const char* kColumns =
    "uid, openid, unionid, name, head, gender, reg_client_type, reg_tm, last_login, "
    "last_logout, game_seconds, level, exp, superior, phone, phone_changes, phone_change_tm";

Account fromRow(const Row& r) {
    Account a;
    a.uid = static_cast<std::uint64_t>(r.num(0));
    a.openid = r.str(1);
    a.unionid = r.str(2);
    a.name = r.str(3);
    a.head = r.str(4);
    a.gender = static_cast<int>(r.num(5));
    a.regClientType = r.num(6);
    a.regTime = r.num(7);
    a.lastLogin = r.num(8);
    a.lastLogout = r.num(9);
    a.gameSeconds = r.num(10);
    a.level = static_cast<int>(r.num(11));
    a.exp = r.num(12);
    a.superior = static_cast<std::uint64_t>(r.num(13));
    a.phone = r.str(14);
    a.phoneChanges = static_cast<int>(r.num(15));
    a.phoneChangeTime = r.num(16);
    return a;
}

// The condition is pasted into the SQL and must be fixed text with one placeholder; the value from
// the login is bound.
std::optional<Account> findWhere(Tx& tx, const std::string& where, const std::string& value) {
    std::optional<Account> found;
    tx.rows(
        std::string("SELECT ") + kColumns + " FROM players WHERE " + where + " LIMIT 1",
        [&](const Row& r) { found = fromRow(r); }, value);
    return found;
}

}  // namespace

// One above the highest uid from kFirstUid up: with 100007 as the highest the new one is 100008,
// and with none it is 100001.
std::uint64_t create(Tx& tx, const LoginInfo& info) {
    // Made-up players have the uids below kFirstUid.
    const std::int64_t next = tx.number("SELECT MAX(uid) + 1 FROM players WHERE uid >= ?",
                                        static_cast<std::int64_t>(kFirstUid))
                                  .value_or(static_cast<std::int64_t>(kFirstUid));
    tx.exec(
        "INSERT INTO players (uid, openid, unionid, name, head, gender, reg_client_type, reg_tm) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        next, info.openid, info.unionid, info.name, info.head, info.gender, info.clientType,
        tx.now());
    return static_cast<std::uint64_t>(next);
}

// An openid, when present, decides alone. The unionid finds only accounts stored without an
// openid, so it cannot open one that has an openid.
std::optional<Login> login(Tx& tx, const LoginInfo& info) {
    std::optional<Account> found;
    if (!info.openid.empty()) {
        found = findWhere(tx, "openid = ?", info.openid);
    } else if (!info.unionid.empty()) {
        found = findWhere(tx, "openid = '' AND unionid = ?", info.unionid);
    } else {
        return std::nullopt;
    }
    Login out;
    out.created = !found;
    const std::uint64_t uid = found ? found->uid : create(tx, info);
    if (found) {
        // The later of the two times counts, which covers a session whose end was never noted.
        // With a login at 1000, a logout at 1600 and now 2000, the player was offline for 400
        // seconds.
        const std::int64_t since = std::max(found->lastLogin, found->lastLogout);
        out.offlineSeconds = since > 0 ? std::max<std::int64_t>(0, tx.now() - since) : 0;
        // The profile follows what WeChat says now.
        if (!info.name.empty())
            tx.exec("UPDATE players SET name = ? WHERE uid = ?", info.name, uid);
        if (!info.head.empty())
            tx.exec("UPDATE players SET head = ? WHERE uid = ?", info.head, uid);
    }
    tx.exec("UPDATE players SET last_login = ? WHERE uid = ?", tx.now(), uid);
    // Read again so the caller sees the new profile and login time. The row must exist here, as it
    // was found or inserted above.
    out.account = *find(tx, uid);
    return out;
}

// A start time later than now adds nothing to the played seconds rather than lowering them.
void logout(Tx& tx, std::uint64_t uid, std::int64_t since) {
    tx.exec("UPDATE players SET last_logout = ?, game_seconds = game_seconds + ? WHERE uid = ?",
            tx.now(), std::max<std::int64_t>(0, tx.now() - since), uid);
}

std::optional<Account> find(Tx& tx, std::uint64_t uid) {
    std::optional<Account> found;
    tx.rows(
        std::string("SELECT ") + kColumns + " FROM players WHERE uid = ?",
        [&](const Row& r) { found = fromRow(r); }, uid);
    return found;
}

std::int64_t count(Tx& tx) {
    return tx
        .number("SELECT COUNT(*) FROM players WHERE uid >= ?", static_cast<std::int64_t>(kFirstUid))
        .value_or(0);
}

// The table is keyed by the level being reached: level 4 looks up 5 and needs 500, while level 5
// looks up 6 and needs 1000.
std::int64_t levelNeed(int level) {
    // The experience needed to reach a level, by level ranges, as the client's table has it.
    struct Step {
        int upTo;
        std::int64_t exp;
    };
    static constexpr Step kSteps[] = {{5, 500},      {10, 1000},    {15, 2000},   {20, 5000},
                                      {25, 10000},   {30, 15000},   {40, 20000},  {45, 25000},
                                      {46, 50000},   {47, 100000},  {48, 200000}, {49, 500000},
                                      {64, 1200000}, {100, 1500000}};
    // Clamped before the step up, so a level read back from anywhere cannot overflow it.
    const int next = std::clamp(level, 0, 99) + 1;
    for (const Step& s : kSteps) {
        if (next <= s.upTo) return s.exp;
    }
    return kSteps[std::size(kSteps) - 1].exp;
}

eng::Json role(const Account& a) {
    return {{"level", a.level},
            {"experience", {{"molecule", a.exp}, {"denominator", levelNeed(a.level)}}}};
}

// Each level's need is taken off as it fills. Level 1 with 400 gains 700 and has 1100; two levels
// at 500 each leave level 3 with 100. A negative amount counts as 0. For an unknown uid the update
// matches no row, yet a record built from a default account is returned.
eng::Json addExperience(Tx& tx, std::uint64_t uid, std::int64_t amount) {
    Account a = find(tx, uid).value_or(Account{});
    // Saturating: the stored experience may be any number.
    const std::int64_t gain = std::max<std::int64_t>(0, amount);
    a.exp = a.exp > std::numeric_limits<std::int64_t>::max() - gain
                ? std::numeric_limits<std::int64_t>::max()
                : a.exp + gain;
    while (a.level < kMaxLevel && a.exp >= levelNeed(a.level)) {
        a.exp -= levelNeed(a.level);
        ++a.level;
    }
    // At the top level the bar stops at full, so experience no longer piles up.
    if (a.level >= kMaxLevel) a.exp = std::min(a.exp, levelNeed(a.level));
    tx.exec("UPDATE players SET level = ?, exp = ? WHERE uid = ?", a.level, a.exp, uid);
    return role(a);
}

void setSuperior(Tx& tx, std::uint64_t uid, std::uint64_t superior) {
    tx.exec("UPDATE players SET superior = ? WHERE uid = ?", superior, uid);
}

// Without the change flag the number is stored but the change count and its time keep their
// values.
void setPhone(Tx& tx, std::uint64_t uid, const std::string& phone, bool change) {
    tx.exec(
        "UPDATE players SET phone = ?, phone_changes = phone_changes + ?, "
        "phone_change_tm = CASE WHEN ? THEN ? ELSE phone_change_tm END WHERE uid = ?",
        phone, change ? 1 : 0, change ? 1 : 0, tx.now(), uid);
}

}  // namespace standin::world::accounts
