// The nickname tables of the marquee's made-up lines: `nick` for the lines about other
// players, and the robot table `namecfg`, whose entries also carry a head image. Both are
// lists of {id, name} with ids 1, 2, 3 ... in list order, read from res/table/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class NameTable {
  public:
    struct Entry {
        std::int64_t id = 0;
        std::string name;
        std::string headurl;  // robot table only
    };
    // Robot entries whose head images exist: positions 1 to this.
    static constexpr std::int64_t kRobotHeads = 2000;

    NameTable() = default;
    explicit NameTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}
    // The table of a file under the search path ({id, name} list); empty when unreadable.
    static NameTable load(const std::string& file);
    // The robot table: every entry gets `headurl`, the base followed by "/images/<n>.png"
    // with its position n.
    static NameTable robots(const std::string& file, const std::string& imageBase);

    const std::vector<Entry>& entries() const { return entries_; }
    // A uniform pick; nothing from an empty table.
    const Entry* pick() const;

    // ---- the robot table's operations
    // The name of a uniform pick and the head image of an independent pick among the
    // first kRobotHeads positions.
    std::pair<std::string, std::string> getRandInfo() const;
    std::size_t getRobotConfigLen() const { return entries_.size(); }
    // A uniform position from 1 to the table's length.
    std::int64_t randID() const;
    // The entry's name or head image; "" for an id that is no position of the table.
    std::string getRobotNameById(std::optional<std::int64_t> id) const;
    std::string getRobotHeadUrlById(std::optional<std::int64_t> id) const;

  private:
    const Entry* at(std::optional<std::int64_t> id) const;
    std::vector<Entry> entries_;
};

}  // namespace fw
