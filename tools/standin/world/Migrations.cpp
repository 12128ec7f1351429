// The stand-in database's schema, one migration per version. A migration that has shipped
// is never edited: a change of the schema is a new migration appended at the end (see
// tools/standin/README.md).
#include <vector>

#include "standin/world/Database.h"

namespace standin::world {

// Holds the database schema as an ordered list of versions, 1 to 4, each with its SQL text.
// Versions 1 to 3 create tables and indexes; version 4 also rewrites data, moving the dividend
// fruits out of the client's records into tables of their own. The table keys carry behaviour: the
// upserts of the manor, piggy bank, counters and records name them in ON CONFLICT, and INSERT OR
// IGNORE into apprentices or claims needs them to drop a repeat. A key and the statements that
// rely on it must therefore change together.
const std::vector<Migration>& migrations() {
    // The statements of version 4 depend on their order. The claim 'limit_fruit.given' is written
    // first, since the insert of the fruits picks its players by it, and the old records are
    // deleted last, since that claim is taken from them. A ledger amount is 100 times the fen: a
    // manor_cash row of 20000 with source 14 matches the starting fruit of 200 fen, so fruit 2 is
    // not given back and the claim is stored with type 1, limit 600 and 200 fen. An amount that
    // matches no starting fruit is still kept as a claim, with type and limit 0.
    static const std::vector<Migration> list = {
        {1, R"sql(
-- Each player: the WeChat identity it logs in with, its profile and level.
CREATE TABLE players (
    uid INTEGER PRIMARY KEY,
    openid TEXT NOT NULL DEFAULT '',
    unionid TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL DEFAULT '',
    head TEXT NOT NULL DEFAULT '',
    gender INTEGER NOT NULL DEFAULT 0,
    reg_client_type INTEGER NOT NULL DEFAULT 0,
    reg_tm INTEGER NOT NULL DEFAULT 0,
    last_login INTEGER NOT NULL DEFAULT 0,
    last_logout INTEGER NOT NULL DEFAULT 0,
    game_seconds INTEGER NOT NULL DEFAULT 0,
    level INTEGER NOT NULL DEFAULT 1,
    exp INTEGER NOT NULL DEFAULT 0,
    superior INTEGER NOT NULL DEFAULT 0,
    phone TEXT NOT NULL DEFAULT '',
    phone_changes INTEGER NOT NULL DEFAULT 0,
    phone_change_tm INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX players_openid ON players(openid) WHERE openid <> '';
CREATE INDEX players_unionid ON players(unionid) WHERE unionid <> '';
CREATE INDEX players_superior ON players(superior) WHERE superior <> 0;

-- Balances by currency, and every change of one with the balance after it.
CREATE TABLE balances (
    uid INTEGER NOT NULL,
    currency TEXT NOT NULL,
    amount INTEGER NOT NULL,
    PRIMARY KEY (uid, currency)
);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    uid INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    currency TEXT NOT NULL,
    amount INTEGER NOT NULL,
    source INTEGER NOT NULL,
    balance INTEGER NOT NULL
);
CREATE INDEX ledger_by_player ON ledger(uid, currency, id);

-- Named numbers of a player ("u<uid>") or a device ("d<hash>"): a daily one (daily 1)
-- holds the value of its server day and reads as 0 on any other day; an all-time one
-- (daily 0, day -1) never resets. A name may have both.
CREATE TABLE counters (
    owner TEXT NOT NULL,
    name TEXT NOT NULL,
    daily INTEGER NOT NULL,
    day INTEGER NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (owner, name, daily)
);

-- The key-value store of the client: a record name and the text stored under it.
CREATE TABLE records (
    uid INTEGER NOT NULL,
    name TEXT NOT NULL,
    body TEXT NOT NULL,
    PRIMARY KEY (uid, name)
);

-- Rewards that are paid once per player.
CREATE TABLE claims (
    uid INTEGER NOT NULL,
    name TEXT NOT NULL,
    tm INTEGER NOT NULL,
    PRIMARY KEY (uid, name)
);

-- Withdrawals to the WeChat wallet: kind (the web's cbType, or the socket's own), the
-- option paid, the amount in fen, what it cost in balance units, the state (0 paid).
CREATE TABLE withdrawals (
    id INTEGER PRIMARY KEY,
    uid INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    cfg_id INTEGER NOT NULL,
    fen INTEGER NOT NULL,
    cost INTEGER NOT NULL,
    status INTEGER NOT NULL
);
CREATE INDEX withdrawals_by_player ON withdrawals(uid, kind, id);

-- The piggy bank: what was saved on `day`, and what earlier days left to collect.
CREATE TABLE piggy (
    uid INTEGER PRIMARY KEY,
    day INTEGER NOT NULL,
    save_cash INTEGER NOT NULL,
    last_save_cash INTEGER NOT NULL
);

-- The manor: each invited player (lev 1) and theirs (lev 2), the contribution ready to
-- collect, and what was collected by day.
CREATE TABLE apprentices (
    master INTEGER NOT NULL,
    child INTEGER NOT NULL,
    lev INTEGER NOT NULL,
    tec INTEGER NOT NULL DEFAULT 0,
    all_tec INTEGER NOT NULL DEFAULT 0,
    rebate_drawn INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (master, child)
);
CREATE TABLE contributions (
    master INTEGER NOT NULL,
    child INTEGER NOT NULL,
    day INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    PRIMARY KEY (master, child, day)
);

-- Mail with an item, and messages left on a player's farm.
CREATE TABLE mail (
    gid INTEGER PRIMARY KEY,
    uid INTEGER NOT NULL,
    from_uid INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    item_type INTEGER NOT NULL,
    item_id INTEGER NOT NULL,
    item_count INTEGER NOT NULL,
    status INTEGER NOT NULL DEFAULT 0,
    text TEXT NOT NULL DEFAULT ''
);
CREATE INDEX mail_by_player ON mail(uid, gid);
CREATE TABLE messages (
    id INTEGER PRIMARY KEY,
    owner INTEGER NOT NULL,
    from_uid INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    text TEXT NOT NULL
);
CREATE INDEX messages_by_owner ON messages(owner, id);
)sql"},
        {2, R"sql(
-- Friendships (one row each way), the requests a player has received, the visits paid to
-- a player's farm and what each visitor did there.
CREATE TABLE friendships (
    uid INTEGER NOT NULL,
    friend INTEGER NOT NULL,
    since INTEGER NOT NULL,
    PRIMARY KEY (uid, friend)
);
CREATE TABLE friend_requests (
    to_uid INTEGER NOT NULL,
    from_uid INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    PRIMARY KEY (to_uid, from_uid)
);
CREATE TABLE visits (
    id INTEGER PRIMARY KEY,
    owner INTEGER NOT NULL,
    visitor INTEGER NOT NULL,
    tm INTEGER NOT NULL
);
CREATE INDEX visits_by_owner ON visits(owner, id);
CREATE TABLE visit_actions (
    visit INTEGER NOT NULL,
    action INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    num INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX visit_actions_by_visit ON visit_actions(visit);
)sql"},
        {3, R"sql(
-- The props and water a player holds, by item id (water under 10, props under their own ids).
CREATE TABLE bag (
    uid INTEGER NOT NULL,
    item INTEGER NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (uid, item)
);
)sql"},
        {4, R"sql(
-- The limited-time dividend fruits and their claims, kept by the server itself. They were
-- the record "limit_fruit" of the player's key-value store, which the client may write.
CREATE TABLE limit_fruits (
    uid INTEGER NOT NULL,
    id INTEGER NOT NULL,
    type INTEGER NOT NULL,
    limit_time INTEGER NOT NULL,
    get_time INTEGER NOT NULL,
    fen INTEGER NOT NULL,
    PRIMARY KEY (uid, id)
);
CREATE TABLE limit_fruit_claims (
    id INTEGER PRIMARY KEY,
    uid INTEGER NOT NULL,
    fruit_type INTEGER NOT NULL,
    limit_time INTEGER NOT NULL,
    tm INTEGER NOT NULL,
    fen INTEGER NOT NULL
);
CREATE INDEX limit_fruit_claims_by_uid ON limit_fruit_claims(uid, id);

-- What the old record said is not taken over: the server's own books tell it. A player
-- with the record was given the three starting fruits (at about the registration), and
-- the ledger holds every claim paid (the estate's wallet, from a draw: only these claims
-- pay it), so the claims are the ledger's and the fruits still held are the starting ones
-- whose worth no claim paid.
INSERT OR IGNORE INTO claims (uid, name, tm)
    SELECT uid, 'limit_fruit.given', 0 FROM records WHERE name = 'limit_fruit';
WITH start(id, type, limit_time, fen) AS (VALUES (1, 0, 3600, 100), (2, 1, 600, 200),
                                                 (3, 2, 86400, 500))
INSERT INTO limit_fruits (uid, id, type, limit_time, get_time, fen)
    SELECT g.uid, s.id, s.type, s.limit_time, p.reg_tm, s.fen
    FROM claims g JOIN players p ON p.uid = g.uid, start s
    WHERE g.name = 'limit_fruit.given' AND NOT EXISTS (
        SELECT 1 FROM ledger l WHERE l.uid = g.uid AND l.currency = 'manor_cash'
                                     AND l.source = 14 AND l.amount = s.fen * 100);
WITH start(type, limit_time, fen) AS (VALUES (0, 3600, 100), (1, 600, 200), (2, 86400, 500))
INSERT INTO limit_fruit_claims (uid, fruit_type, limit_time, tm, fen)
    SELECT l.uid, COALESCE(s.type, 0), COALESCE(s.limit_time, 0), l.tm, l.amount / 100
    FROM ledger l LEFT JOIN start s ON l.amount = s.fen * 100
    WHERE l.currency = 'manor_cash' AND l.source = 14 ORDER BY l.id;
DELETE FROM records WHERE name = 'limit_fruit';
)sql"},
    };
    // The list is built on the first call and shared by later ones, so the reference stays valid
    // for the rest of the run. Its order matters to the SQL: version 4 reads players, records,
    // claims and ledger, which version 1 creates.
    return list;
}

}  // namespace standin::world
