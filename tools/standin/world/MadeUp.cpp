/*
 * Draws names and uids from the random source it is given and fills the players table with made-up
 * accounts. The names come from a table read once per process. populate ties the parts together:
 * it takes names with distinct prefixes, gives each an unused uid and inserts the rows, while
 * players finds them again by uid range alone.
 */
#include "standin/world/MadeUp.h"

#include <set>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "standin/world/Accounts.h"

namespace standin::world::madeup {

namespace {

// The characters of a name that the narrowest screen shows before it cuts the name.
constexpr std::size_t kShownCharacters = 4;
constexpr std::uint64_t kFirstMadeUpUid = 10001;
constexpr int kLowestLevel = 3, kHighestLevel = 30;

// A missing or unreadable table leaves one fallback name, so the list is never empty and index
// always has something to draw from.
const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        auto text = eng::FileUtils::getInstance().getStringFromFile(std::string(FW_PACKAGE_ROOT) +
                                                                    "/res/table/robotname.json");
        auto rows = eng::json::parse(text.value_or(""));
        if (rows && rows->is_array()) {
            for (const auto& row : *rows) {
                std::string n = eng::json::getString(row, "name");
                if (!n.empty()) out.push_back(std::move(n));
            }
        }
        if (out.empty()) out.push_back("农场主");
        return out;
    }();
    return list;
}

std::int64_t index(Random& random, std::size_t size) {
    return random.between(0, static_cast<std::int64_t>(size) - 1);
}

// Names for `count` players, each with a prefix of its own, in the order drawn.
std::vector<std::string> distinctNames(Random& random, int count) {
    std::vector<std::string> pool = names();
    std::vector<std::string> out;
    std::set<std::string> prefixes;
    while (!pool.empty() && static_cast<int>(out.size()) < count) {
        const auto i = static_cast<std::size_t>(index(random, pool.size()));
        std::string n = std::move(pool[i]);
        pool[i] = std::move(pool.back());
        pool.pop_back();
        // The name has left the pool whether or not its prefix was new, so the loop ends even when
        // prefixes run out; the result may then be shorter than count.
        if (prefixes.insert(namePrefix(n)).second) out.push_back(std::move(n));
    }
    return out;
}

}  // namespace

std::string name(Random& random) {
    const auto& list = names();
    return list[static_cast<std::size_t>(index(random, list.size()))];
}

std::uint64_t uid(Random& random) {
    return static_cast<std::uint64_t>(
        random.between(static_cast<std::int64_t>(kFirstMadeUpUid), accounts::kFirstUid - 1));
}

bool isMadeUp(std::uint64_t who) {
    return who >= kFirstMadeUpUid && who < accounts::kFirstUid;
}

std::string namePrefix(const std::string& n) {
    std::size_t characters = 0, end = 0;
    for (; end < n.size(); ++end) {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character. The
        // loop stops at the first byte of the fifth character, so "abcde" gives "abcd" and no
        // character is split.
        const bool starts = (static_cast<unsigned char>(n[end]) & 0xC0) != 0x80;
        if (starts && characters++ == kShownCharacters) break;
    }
    return n.substr(0, end);
}

void populate(Tx& tx) {
    // A single made-up player is enough to skip everything: a partly filled set is not topped up.
    if (!players(tx).empty()) return;
    std::set<std::uint64_t> taken;
    for (const std::string& n : distinctNames(tx.random(), kPlayers)) {
        std::uint64_t who = uid(tx.random());
        while (!taken.insert(who).second) who = uid(tx.random());
        tx.exec("INSERT INTO players (uid, name, gender, level, reg_tm) VALUES (?, ?, ?, ?, ?)",
                who, n, tx.random().between(1, 2), tx.random().between(kLowestLevel, kHighestLevel),
                tx.now());
    }
}

std::vector<std::uint64_t> players(Tx& tx) {
    std::vector<std::uint64_t> out;
    tx.rows(
        "SELECT uid FROM players WHERE uid >= ? AND uid < ? ORDER BY uid",
        [&](const Row& r) { out.push_back(static_cast<std::uint64_t>(r.num(0))); }, kFirstMadeUpUid,
        accounts::kFirstUid);
    return out;
}

}  // namespace standin::world::madeup
