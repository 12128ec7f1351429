/*
 * Loads lists of names from JSON and serves them at random or by id. An entry's id is its position
 * plus one, and both the random picks and the lookups rely on that to index the list directly. The
 * robot table is the same list with a head image address added to each entry from its id.
 */
#include "app/table/NameTables.h"

#include <algorithm>

#include "Log.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Random.h"

namespace fw {

NameTable NameTable::load(const std::string& file) {
    std::vector<Entry> entries;
    auto text = eng::FileUtils::getInstance().getStringFromFile(file);
    auto doc = text ? eng::json::parse(*text) : std::nullopt;
    // A missing file, broken JSON and a top level that is no list all end here with an empty
    // table.
    if (!doc || !doc->is_array()) {
        log_error("name table unreadable", file);
        return NameTable();
    }
    for (const auto& row : *doc) {
        std::string name = eng::json::getString(row, "name");
        if (name.empty()) continue;
        // The id comes from the entries kept so far, not from the file. With the names "A", "" and
        // "C", the blank is skipped and C gets id 2, so the ids stay free of gaps.
        entries.push_back({static_cast<std::int64_t>(entries.size() + 1), std::move(name), {}});
    }
    return NameTable(std::move(entries));
}

NameTable NameTable::robots(const std::string& file, const std::string& imageBase) {
    NameTable table = load(file);
    for (auto& e : table.entries_)
        e.headurl = imageBase + "/images/" + std::to_string(e.id) + ".png";
    return table;
}

const NameTable::Entry* NameTable::pick() const {
    if (entries_.empty()) return nullptr;
    return &entries_[static_cast<std::size_t>(randID() - 1)];
}

std::pair<std::string, std::string> NameTable::getRandInfo() const {
    if (entries_.empty()) return {};
    std::string name = pick()->name;
    // A table of 50 entries draws heads from 1 to 50, one of 5000 from 1 to 2000.
    const auto heads =
        std::min<std::int64_t>(kRobotHeads, static_cast<std::int64_t>(entries_.size()));
    std::string head =
        entries_[static_cast<std::size_t>(eng::random().range(1, heads) - 1)].headurl;
    return {std::move(name), std::move(head)};
}

// Needs a table with at least one entry, since the range would otherwise be 1 to 0; pick checks
// this before calling.
std::int64_t NameTable::randID() const {
    return eng::random().range(1, static_cast<std::int64_t>(entries_.size()));
}

const NameTable::Entry* NameTable::at(std::optional<std::int64_t> id) const {
    if (!id || *id < 1 || *id > static_cast<std::int64_t>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(*id - 1)];
}

std::string NameTable::getRobotNameById(std::optional<std::int64_t> id) const {
    const Entry* e = at(id);
    return e ? e->name : std::string();
}

std::string NameTable::getRobotHeadUrlById(std::optional<std::int64_t> id) const {
    const Entry* e = at(id);
    return e ? e->headurl : std::string();
}

}  // namespace fw
