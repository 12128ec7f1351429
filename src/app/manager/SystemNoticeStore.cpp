/*
 * Keeps pushed notices in a map ordered by id and hands out the current ones in turn. addSystemMsg
 * fills the map; popSystemMsg first erases the ended notices, then searches onward from the id
 * held in lastGiven_.
 */
#include "app/manager/SystemNoticeStore.h"

#include <algorithm>

#include "engine/base/Clock.h"

namespace fw {

using eng::Json;

namespace {

// A negative or fractional id gives nothing, and addSystemMsg then skips that record.
std::optional<std::uint64_t> noticeId(const Json& record) {
    auto it = record.find("noticId");
    if (it == record.end() || !it->is_number()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if (v >= 0) return static_cast<std::uint64_t>(v);
    }
    return std::nullopt;
}

}  // namespace

void SystemNoticeStore::addSystemMsg(const Json& records) {
    if (!records.is_array()) return;
    for (const Json& record : records) {
        if (!record.is_object()) continue;
        auto id = noticeId(record);
        if (!id) continue;
        SystemNotice notice;
        notice.id = *id;
        notice.startTime = eng::json::getNumber(record, "tm_strart");
        notice.endTime = eng::json::getNumber(record, "tm_end");
        notice.content = eng::json::getString(record, "msg");
        systemMsg_[*id] = std::move(notice);
    }
}

std::optional<SystemNotice> SystemNoticeStore::popSystemMsg() {
    auto clock = clock_.lock();
    return popSystemMsg(clock ? clock->currentServerTime() : eng::clock().wall());
}

std::optional<SystemNotice> SystemNoticeStore::popSystemMsg(double now) {
    std::erase_if(systemMsg_, [now](const auto& entry) { return entry.second.endTime < now; });
    auto isCurrent = [now](const auto& entry) { return entry.second.startTime <= now; };
    // With ids 3, 5 and 9 current and 5 given last, the search starts at 9 and the next turn wraps
    // to 3. upper_bound also works when the notice given last has been erased.
    auto from = lastGiven_ ? systemMsg_.upper_bound(*lastGiven_) : systemMsg_.begin();
    auto it = std::find_if(from, systemMsg_.end(), isCurrent);
    if (it == systemMsg_.end()) {
        // Wrap around to the notices before the last one given.
        it = std::find_if(systemMsg_.begin(), from, isCurrent);
        // The second search ends at from, so reaching it means no held notice is current.
        if (it == from) return std::nullopt;
    }
    lastGiven_ = it->first;
    return it->second;
}

}  // namespace fw
