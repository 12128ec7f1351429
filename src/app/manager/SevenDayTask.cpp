/*
 * Builds the seven-day model from the server's record and answers the screens' questions from it.
 * setNewSevenData replaces the whole model, deriving task states, award stages and claimed flags
 * in one go; addSevenTaskNum then raises a count in the kept record and updates the affected
 * states without a round trip. The queries read only the derived values, so a change to the record
 * has to be followed by a matching update of these.
 */
#include "app/manager/SevenDayTask.h"

#include <algorithm>
#include <numeric>

#include "app/manager/TaskEvents.h"
#include "app/tools/Formatting.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// Entry i (from 0) of a list member as a number; 0 when absent.
double at(const Json& list, std::size_t i) {
    // An entry of another type also reads as 0, so malformed lists need no checks at the call
    // sites.
    if (!list.is_array() || i >= list.size() || !list[i].is_number()) return 0;
    return list[i].get<double>();
}

const Json& member(const Json& record, const char* key) {
    // A shared null lets lookups return a reference even for a missing key and be chained without
    // tests. A found member lives only as long as its record.
    static const Json none;
    if (!record.is_object()) return none;
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}

int today(const Json& record) {
    const Json& d = member(record, "newtask_day");
    return d.is_number() ? d.get<int>() : 0;
}

int stateOf(const SevenTaskEntry& e, const Json& counts) {
    // The counts are one list for all days, indexed by kind: kind 3 with needNum 2 is claimable
    // once counts[2] reaches 2.
    return e.needNum <= at(counts, static_cast<std::size_t>(e.index - 1))
               ? SevenTaskEntry::Claimable
               : SevenTaskEntry::NotDone;
}

std::vector<SevenTaskDay> buildDays(const Json& record) {
    const Json& conf = member(record, "taskconf_info");
    const Json& got = member(record, "newtask_get");
    const Json& counts = member(record, "newtask_com");
    const int reached = today(record);
    std::vector<SevenTaskDay> days;
    if (!conf.is_array()) return days;
    for (std::size_t i = 0; i < conf.size(); ++i) {
        const Json& need = member(conf[i], "task_need");
        const Json& rate = member(conf[i], "award_rate");
        // The conditional yields a temporary copy, which this reference keeps alive for the loop
        // body. A day without a claim list gets null, so none of its tasks reads as claimed.
        const Json& claimed = got.is_array() && i < got.size() ? got[i] : Json();
        SevenTaskDay day;
        for (std::size_t j = 0; need.is_array() && j < need.size(); ++j) {
            // Kinds without a need are left out, so position and kind can differ: needs of [1, 0,
            // 2] give two entries, with index 1 and 3.
            if (at(need, j) <= 0) continue;
            SevenTaskEntry e;
            e.index = static_cast<int>(j + 1);
            e.needNum = static_cast<int>(at(need, j));
            e.rate = static_cast<int>(at(rate, j));
            e.getState = at(claimed, j) == 1 ? SevenTaskEntry::Claimed : stateOf(e, counts);
            day.tasks.push_back(e);
            // The state ignores whether the day has come, so the red dot needs this second test:
            // with day 2 reached, a claimable task of day 3 does not light it.
            if (e.getState == SevenTaskEntry::Claimable && static_cast<int>(i + 1) <= reached) {
                day.isHaveGet = true;
            }
        }
        days.push_back(std::move(day));
    }
    return days;
}

int awardStages(const Json& record) {
    const Json& types = member(record, "award_coin_type");
    int stages = 1;
    // Counts the leading positive entries and stops at the first other one: [5, 5, 0, 9] gives 2.
    // The result is 1 even for an empty or missing list.
    for (std::size_t i = 0; types.is_array() && i < types.size() && at(types, i) > 0; ++i) {
        stages = static_cast<int>(i + 1);
    }
    return stages;
}

}  // namespace

void SevenDayTask::requestNewSevenData() {
    sendSevenDayInfo(life_.bind([this](const NetReply& reply) {
        if (!links::hasData(reply)) return;
        // The model is replaced before the event, so listeners read the new one.
        setNewSevenData(*reply.data);
        bus::notify(kRefreshSevenData);
    }));
}

void SevenDayTask::setNewSevenData(const Json& record) {
    SevenTaskTab tab;
    tab.record = record;
    tab.taskCfg = buildDays(record);
    tab.awardNum = awardStages(record);
    const Json& got = member(record, "newtask_haveget");
    const double bits = got.is_number() ? got.get<double>() : 0;
    for (int k = 1; k <= 4; ++k) {
        tab.haveState[static_cast<std::size_t>(k - 1)] =
            tools::getNumberBitForIndex(bits, k).value_or(0);
    }
    sevenTaskTab = std::move(tab);
}

void SevenDayTask::addSevenTaskNum(int kind) {
    if (!sevenTaskTab || kind < 1 || !sevenTaskTab->record.is_object()) return;
    auto found = sevenTaskTab->record.find("newtask_com");
    const auto slot = static_cast<std::size_t>(kind - 1);
    // The list is never extended: a kind beyond its end changes nothing.
    if (found == sevenTaskTab->record.end() || !found->is_array() || slot >= found->size()) return;
    // A reference into the kept record, so the raised count is still there for the next call.
    Json& counts = *found;
    counts[slot] = at(counts, slot) + 1;
    const int reached = today(sevenTaskTab->record);
    for (int i = 0; i < reached && i < static_cast<int>(sevenTaskTab->taskCfg.size()); ++i) {
        SevenTaskDay& day = sevenTaskTab->taskCfg[static_cast<std::size_t>(i)];
        for (SevenTaskEntry& e : day.tasks) {
            // Claimed is final here; recomputing it from the counts would offer the task again.
            if (e.getState == SevenTaskEntry::Claimed) continue;
            e.getState = stateOf(e, counts);
            if (e.getState == SevenTaskEntry::Claimable) day.isHaveGet = true;
        }
    }
}

bool SevenDayTask::backSevenTaskRedTip() const {
    if (!sevenTaskTab) return false;
    for (const SevenTaskDay& day : sevenTaskTab->taskCfg) {
        if (day.isHaveGet) return true;
    }
    return false;
}

bool SevenDayTask::backSevenTaskIsFinish() const {
    if (!sevenTaskTab) return true;
    const auto& have = sevenTaskTab->haveState;
    const auto stages = static_cast<std::size_t>(sevenTaskTab->awardNum);
    // Only flags of existing stages count: with awardNum 2, flags [1, 0, 1, 0] sum to 1 and the
    // task is unfinished. The minimum keeps the range inside the array when the server lists more
    // than four stages.
    const int claimed = std::accumulate(
        have.begin(), have.begin() + static_cast<std::ptrdiff_t>(std::min(stages, have.size())), 0);
    return claimed == sevenTaskTab->awardNum;
}

bool SevenDayTask::backSevenTaskOnePoint(int day) const {
    if (!sevenTaskTab || day < 1 || day > static_cast<int>(sevenTaskTab->taskCfg.size())) {
        return false;
    }
    for (const SevenTaskEntry& e : sevenTaskTab->taskCfg[static_cast<std::size_t>(day - 1)].tasks) {
        // A claimable task does not count, since its need is already met.
        if (e.getState == SevenTaskEntry::NotDone) return true;
    }
    return false;
}

}  // namespace fw
