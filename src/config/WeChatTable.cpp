/*
 * Fills the ten channel rows with built-in identifiers, lets a settings file replace them, and
 * looks rows up by a channel number that counts from 1.
 */
#include "config/WeChatTable.h"

namespace fw {

WeChatTable::WeChatTable() {
    // Rows 8, 9 and 10 repeat rows 5, 6 and 7.
    const char* ids[7] = {"wx3a9c41d27be05f18", "wx5e20b7c9a4d1386f", "wx81f4c06a2d9e7b35",
                          "wx9d62e3b518c0a47f", "wxa4b17f2e90c35d68", "wxc05e9a3b71d24f86",
                          "wxe7382d5c1b9fa064"};
    // For example, i = 7 takes ids[4] and i = 9 takes ids[6].
    for (int i = 0; i < kChannels; ++i)
        rows_[static_cast<std::size_t>(i)].appId = ids[i < 7 ? i : i - 3];
}

const WeChatTable::Row& WeChatTable::row(std::optional<int> channel) const {
    if (!channel || *channel < 1 || *channel > kChannels) return rows_[0];
    return rows_[static_cast<std::size_t>(*channel - 1)];
}

std::optional<std::string> WeChatTable::applySettingsFile(const eng::Json& file) {
    auto it = file.find("wechatApps");
    if (it == file.end()) return std::nullopt;
    if (!it->is_array() || it->size() > kChannels) return "wechatApps: a list of at most 10 rows";
    // Changes go to a copy, so a bad third row leaves the first two unchanged as well. Rows and
    // fields that the file leaves out keep their present values.
    std::array<Row, kChannels> staged = rows_;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const eng::Json& r = (*it)[i];
        if (!r.is_object()) return "wechatApps: a row is not an object";
        staged[i].appId = eng::json::getString(r, "appId", staged[i].appId);
        staged[i].appSecret = eng::json::getString(r, "appSecret", staged[i].appSecret);
    }
    rows_ = std::move(staged);
    return std::nullopt;
}

}  // namespace fw
