/*
 * Holds the Chinese names of the item types and builds the run-time tables of reward sources. The
 * constant rows are copied into shared records in one static object, and the tips by source code
 * are then derived from those records. The first access through either getter builds both tables;
 * a later call of the define function rebuilds them in place, so references to the tables stay
 * valid.
 */
#include "app/public/Enumerations.h"

namespace fw {

namespace {

// The order is the numbering: type n sits at index n - 1, so a name must not be moved or inserted
// midway.
constexpr std::array<std::string_view, 19> kItemTypeNames{"植物种子",   "植物果实",
                                                          "肥料",       "除草剂",
                                                          "除虫剂",     "狗",
                                                          "装饰品",     "金币",
                                                          "红包券",     "结晶",
                                                          "水滴",       "超级水滴",
                                                          "特级肥料",   "现金提现抽奖现金",
                                                          "万法奇异果", "天山雪莲果",
                                                          "妙绝人参果", "七彩琉璃果",
                                                          "红包"};

struct EntryDef {
    std::string_view name;
    int id;
    int source;
    std::string_view tip;
};

constexpr std::array<EntryDef, 4> kFree{{{"Treasure_Full", 101, 1001, "宝箱奖励"},
                                         {"Treasure_Small", 102, 1002, "小宝箱奖励"},
                                         {"NewUserRed", 103, 1003, "新人红包"},
                                         {"Balloon", 104, 1004, "气球奖励"}}};
constexpr std::array<EntryDef, 6> kAdv{{{"Sign", 201, 2001, "签到视频奖励"},
                                        {"Task", 202, 2002, "任务视频奖励"},
                                        {"Progress", 203, 2003, "进度红包视频奖励"},
                                        {"Laba", 204, 2004, "拉霸视频奖励"},
                                        {"Daily", 205, 2005, "每日视频奖励"},
                                        {"Balloon", 206, 2006, "气球视频奖励"}}};

template <std::size_t N>
void fill(ExtensionGroup& group, const std::array<EntryDef, N>& defs) {
    // Emplace keeps an existing key, so without this clear a rebuild would leave the old records.
    // Pointers taken earlier still hold the old records, and any `randArea` set on those is not
    // carried over.
    group.entries.clear();
    for (const auto& d : defs) {
        auto e = std::make_shared<ExtensionEntry>();
        e->id = d.id;
        e->source = d.source;
        e->tip = std::string(d.tip);
        group.entries.emplace(std::string(d.name), std::move(e));
    }
}

struct RunTables {
    bool defined = false;
    ExtensionCfg cfg;
    std::map<int, std::string> sourceTips;
};

RunTables& runTables() {
    static RunTables t;
    return t;
}

RunTables& tables() {
    if (!runTables().defined) defineEnumerations();
    return runTables();
}

}  // namespace

std::optional<std::string_view> EC_ItemTypeName(int itemType) {
    // Type 9 reads index 8, "红包券"; 0 and 20 give nothing.
    if (itemType < 1 || itemType > static_cast<int>(kItemTypeNames.size())) return std::nullopt;
    return kItemTypeNames[static_cast<std::size_t>(itemType - 1)];
}

ExtensionEntryPtr ExtensionGroup::find(std::string_view name) const {
    auto it = entries.find(name);
    return it == entries.end() ? nullptr : it->second;
}

ExtensionCfg& EC_ExtensionCfg() {
    return tables().cfg;
}
std::map<int, std::string>& EC_SourceTips() {
    return tables().sourceTips;
}

void defineEnumerations() {
    // Must use runTables(): tables() would call back here endlessly while `defined` is still
    // false.
    RunTables& t = runTables();
    t.defined = true;
    fill(t.cfg.Free, kFree);
    fill(t.cfg.Adv, kAdv);
    t.sourceTips.clear();
    for (const ExtensionGroup* g : {&t.cfg.Free, &t.cfg.Adv}) {
        // Keyed by source because names repeat across groups: "Balloon" is 1004 in Free and 2006
        // in Adv.
        for (const auto& [name, entry] : g->entries) t.sourceTips[entry->source] = entry->tip;
    }
}

}  // namespace fw
