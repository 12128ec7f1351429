// The system notices the game server pushes: each is shown by the marquee bars, in red and
// ahead of every other line, from its start time to its end time. Notices are kept by id
// for the whole run (a login or logout keeps them); a notice is dropped by the first
// question asked after its end has passed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/manager/LocalSettings.h"
#include "engine/base/Json.h"

namespace fw {

struct SystemNotice {
    // A marquee line of this type is a system notice.
    static constexpr int kMsgType = 999;

    std::uint64_t id = 0;
    // Server time in seconds, in the game's shifted frame (the base record's clock).
    double startTime = 0;
    double endTime = 0;
    // The text as it came; it is shown as plain text, never read as markup.
    std::string content;
    int msgType = kMsgType;
};

class SystemNoticeStore {
  public:
    // The records of one pushed notice message: {noticId, tm_strart, tm_end, msg} each. A
    // notice with an id already held replaces the held one.
    void addSystemMsg(const eng::Json& records);

    // Drops every notice whose end lies before `now`, then gives a copy of a notice whose
    // start has come, or nothing. Current notices take turns in id order, so that each
    // is shown while it lasts; the returned notice stays held.
    std::optional<SystemNotice> popSystemMsg(double now);
    // The same at the running server time of the base record (the device's clock while
    // none is attached).
    std::optional<SystemNotice> popSystemMsg();
    void attachClock(std::weak_ptr<const LocalSettings::CurrentPlayer> clock) {
        clock_ = std::move(clock);
    }

    std::size_t size() const { return systemMsg_.size(); }

  private:
    std::map<std::uint64_t, SystemNotice> systemMsg_;
    // The id of the notice given last; the next turn starts after it.
    std::optional<std::uint64_t> lastGiven_;
    std::weak_ptr<const LocalSettings::CurrentPlayer> clock_;
};

}  // namespace fw
