// The reel's ordinary roll: columns speed up, roll freely, take the result, slow down
// in their stop order, bounce and report, one after another.
#include <algorithm>

#include "app/tools/slotRollMorePlace.h"
#include "app/tools/slotRollMorePlaceParts.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Easing.h"

namespace fw {

using namespace slotreel;

// ---- ordinary roll

void slotRollMorePlace::setStopRawConfig(const eng::Json& order) {
    // Columns the order leaves out are appended one by one after the named entries, so each column
    // of the reel has a place. With four columns, the order [[2, 3], 1] becomes [2, 3], [1], [4].
    // Numbers outside the reel stay in their entry; beginRoll skips them.
    std::vector<std::vector<int>> entries;
    std::vector<bool> named(static_cast<std::size_t>(grid_.rawCount()), false);
    if (order.is_array())
        for (const auto& entry : order) {
            auto cols = columnList(entry);
            for (int c : cols)
                if (c >= 1 && c <= grid_.rawCount()) named[ix(c)] = true;
            entries.push_back(std::move(cols));
        }
    for (int c = 1; c <= grid_.rawCount(); ++c)
        if (!named[ix(c)]) entries.push_back({c});
    stopRawConfig_ = std::move(entries);
}

std::vector<std::vector<int>> slotRollMorePlace::stopOrder() const {
    if (stopRawConfig_) return *stopRawConfig_;
    std::vector<std::vector<int>> order;
    for (int c = 1; c <= grid_.rawCount(); ++c) order.push_back({c});
    return order;
}

// Both lists are indexed by column and must match the present column count, since columnFinished
// reads and writes them without a range check.
void slotRollMorePlace::resetNotices() {
    const auto n = static_cast<std::size_t>(grid_.rawCount());
    overState_.assign(n, false);
    cacheOverMsg_.assign(n, std::nullopt);
}

void slotRollMorePlace::beginRoll(const eng::Json& columns) {
    const int n = grid_.rawCount();
    // Dropping the old result is what keeps the new roll going: freeStage holds each column at one
    // turn or more until setRollData brings another.
    grid_.clearResult();
    curSpeed_ = config_.startSpeed;
    itemRollCount_.assign(static_cast<std::size_t>(n), 0);
    publicRollCount_.assign(static_cast<std::size_t>(n), 0);
    itemRunSpeed_.assign(static_cast<std::size_t>(n), std::nullopt);
    resetNotices();
    waitOverCount_ = 0;

    // A list that names no column of the reel counts as no list.
    std::vector<bool> rolls(static_cast<std::size_t>(n), false);
    // Anything but an array is replaced by null here, so a plain number selects nothing and the
    // whole reel rolls.
    for (int c : columnList(columns.is_array() ? columns : eng::Json()))
        if (c >= 1 && c <= n) rolls[ix(c)] = true;
    if (std::none_of(rolls.begin(), rolls.end(), [](bool b) { return b; }))
        rolls.assign(static_cast<std::size_t>(n), true);

    // k counts only entries with a rolling column, so still columns leave no gap in the stopping
    // rhythm. With stopRollCount 10 and intervalCount 5, the order [1], [2, 3], [4] gives 10, 15,
    // 15, 20 turns; if column 1 stays still, columns 2 and 3 get 10 and column 4 gets 15.
    int k = 1;
    for (const auto& entry : stopOrder()) {
        bool any = false;
        for (int c : entry) {
            if (c < 1 || c > n || !rolls[ix(c)]) continue;
            itemRollCount_[ix(c)] = config_.stopRollCount + (k - 1) * config_.intervalCount;
            any = true;
        }
        if (any) ++k;
    }
    for (int c = 1; c <= n; ++c) {
        auto& cells = cells_[ix(c)];
        for (auto& cell : cells) cell->setVisible(true);
        // The turn count decides, not the request: a chosen column whose count comes out at zero
        // or less is treated as still.
        const bool rolling = itemRollCount_[ix(c)] > 0;
        publicRollCount_[ix(c)] = rolling ? config_.minRollCount : 0;
        cells.front()->setVisible(rolling);
        if (rolling)
            ++waitOverCount_;
        else
            overState_[ix(c)] = true;  // a still column never holds back its neighbours' notices
    }
    excuteStop_ = false;
    runRoll_ = true;
    scheduleRoll();
}

void slotRollMorePlace::scheduleRoll() {
    // One registered update serves later rolls too. bounceEnded only clears runRoll_, and onUpdate
    // then returns at once, so registering again here would move the strips twice a frame.
    if (updating_) return;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    scheduleUpdate([weak](float dt) {
        if (auto me = weak.lock()) me->onUpdate(dt);
    });
    updating_ = true;
}

// Data that fails the check leaves the reel without a result, so the columns keep rolling and the
// pending step stays waiting.
void slotRollMorePlace::setRollData(const eng::Json& data) {
    guardedOp([&] {
        if (!grid_.checkData(data)) {
            grid_.clearResult();
            return;
        }
        grid_.setResult(grid_.toResult(data));
        for (auto& group : grid_.boundColumns()) setTogetherRaws(group);
        if (pending_) {
            // The step is taken out and the member cleared before the call, so it runs once and
            // may itself store a new pending step.
            auto next = std::move(pending_);
            pending_ = nullptr;
            next();
        }
    });
}

// Makes neighbouring columns stop together by giving them the turns of the leftmost one. The group
// must be at least two adjacent columns, all still having turns, or nothing changes; a repeated
// column breaks adjacency too.
void slotRollMorePlace::setTogetherRaws(std::vector<int> columns) {
    const int n = grid_.rawCount();
    if (columns.size() < 2 || itemRollCount_.empty()) return;
    std::sort(columns.begin(), columns.end());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = columns[i];
        if (c < 1 || c > n || itemRollCount_[ix(c)] <= 0) return;
        if (i > 0 && c != columns[i - 1] + 1) return;
    }
    const int steps = itemRollCount_[ix(columns.front())];
    for (int c : columns) itemRollCount_[ix(c)] = steps;
    // Columns to the right move up by the time the group saved. With turns 10, 15, 20, 25, an
    // interval of 5 and the group 2 and 3, column 3 drops to 15 and column 4 to 20. No column is
    // pushed below stopRollCount, and one already lower is not raised.
    const int loss = static_cast<int>(columns.size() - 1) * config_.intervalCount;
    for (int c = columns.back() + 1; c <= n; ++c) {
        int& left = itemRollCount_[ix(c)];
        if (left > 0) left = std::min(left, std::max(left - loss, config_.stopRollCount));
    }
}

void slotRollMorePlace::doStop() {
    // A stop asked for before the result is in or before full speed is dropped, not remembered;
    // the caller has to ask again.
    if (!grid_.result() || !runRoll_ || curSpeed_ < config_.maxSpeed) return;
    excuteStop_ = true;
}

// One entry that is not a number, or lies beyond the last column, refuses the whole call before
// anything changes. Columns below 1 or without turns are merely skipped.
bool slotRollMorePlace::setUpSpeedForRaw(const eng::Json& columns, int steps, double speed) {
    const int n = grid_.rawCount();
    if (excuteStop_ || itemRollCount_.empty()) return false;
    if (!columns.is_number() && !(columns.is_array() && !columns.empty())) return false;
    if (columns.is_array() && !std::all_of(columns.begin(), columns.end(),
                                           [](const eng::Json& v) { return v.is_number(); }))
        return false;
    std::vector<int> list = columnList(columns);
    if (std::any_of(list.begin(), list.end(), [n](int c) { return c > n; })) return false;
    std::sort(list.begin(), list.end());
    for (int c : list) {
        if (c < 1 || itemRollCount_[ix(c)] <= 0) continue;
        // This speed matters from the stop stage on, in stopStage and stopColumn; the free stage
        // moves all strips at curSpeed_.
        itemRunSpeed_[ix(c)] = speed;
        itemRollCount_[ix(c)] = steps;
    }
    return true;
}

bool slotRollMorePlace::checkStopByRaw(int column) const {
    // True as soon as the turns are used up, which is before the bounce ends and the finish notice
    // goes out.
    return at(itemRollCount_, column) <= 0;
}

void slotRollMorePlace::onUpdate(float dt) {
    guardedOp([&] {
        if (!runRoll_) return;
        // The stop stage begins only on the frame after the last column has used up its free
        // turns; until then no column touches its stopping count.
        rolling_ = std::any_of(publicRollCount_.begin(), publicRollCount_.end(),
                               [](int left) { return left > 0; });
        if (rolling_)
            freeStage(dt);
        else
            stopStage(dt);
    });
}

void slotRollMorePlace::freeStage(float dt) {
    const int n = grid_.rawCount();
    int last = 0;
    for (int c = 1; c <= n; ++c) {
        cells_[ix(c)].front()->setVisible(publicRollCount_[ix(c)] > 0);
        if (publicRollCount_[ix(c)] > 0) last = c;
    }
    const float distance = dt * static_cast<float>(curSpeed_);
    for (int c = 1; c <= last; ++c) {
        int& left = publicRollCount_[ix(c)];
        if (left <= 0) continue;
        auto& strip = strips_[ix(c)];
        float y = strip->getPositionY() - distance;
        // A strip sinks by one item height, then jumps back up by the same height with new
        // contents, which looks like endless motion. The overshoot is kept: with itemH_ 100, a y
        // of -105 becomes -5.
        if (y > kStartY - itemH_) {
            strip->setPositionY(y);
            continue;
        }
        strip->setPositionY(y + itemH_);
        --left;
        if (!grid_.result())
            left = std::max(left, 1);  // the free stage lasts until the result is known
        else if (excuteStop_)
            left = 0;
        // Only the rightmost rolling column may close the stage, after those to its left have had
        // their step this frame. All strips are levelled then, so the stop stage starts from the
        // same height.
        if (c == last && std::all_of(publicRollCount_.begin(), publicRollCount_.end(),
                                     [](int l) { return l <= 0; })) {
            for (auto& s : strips_) s->setPositionY(kStartY);
            fire(willStop_);
        }
        grid_.createViewDataForRaw(c, 0);
        showColumn(c);
    }
    for (int c = 1; c <= n; ++c) refreshLooks(c);
    // Speed grows by a fixed amount per frame, whatever dt is, and doStop waits for it to reach
    // maxSpeed.
    if (curSpeed_ < config_.maxSpeed)
        curSpeed_ = std::min(curSpeed_ + config_.intervalSpeed, config_.maxSpeed);
}

void slotRollMorePlace::stopStage(float dt) {
    for (int c = 1; c <= grid_.rawCount(); ++c) {
        int& left = itemRollCount_[ix(c)];
        cells_[ix(c)].front()->setVisible(left > 0);
        if (left <= 0) continue;
        const double speed = itemRunSpeed_[ix(c)].value_or(curSpeed_);
        auto& strip = strips_[ix(c)];
        float y = strip->getPositionY() - dt * static_cast<float>(speed);
        if (y <= kStartY - itemH_) {
            y += itemH_;
            --left;
            // A column never stops without a result to stop on.
            if (!grid_.result()) left = std::max(left, 1);
            grid_.createViewDataForRaw(c, left);
            showColumn(c);
            if (excuteStop_)
                left = std::min(left, std::max(config_.stopRollCount, grid_.lineCount(c)));
        }
        if (left <= 0) {
            stopColumn(c);
        } else {
            strip->setPositionY(y);
            refreshLooks(c);
        }
    }
}

// Needs a result, which it dereferences; stopStage guarantees one by never letting the turns reach
// zero without it.
void slotRollMorePlace::stopColumn(int column) {
    auto& strip = strips_[ix(column)];
    strip->setPositionY(kStartY);
    refreshLooks(column);
    disposePlaceItemOverlay(column);

    // The column shows exactly the result, whatever rolled in.
    grid_.setColumn(column, (*grid_.result())[ix(column)]);
    grid_.convertViewDataForRaw(column);
    grid_.createViewDataForRaw(column, 0);
    showColumn(column);

    const float dy = static_cast<float>(config_.backLength);
    float dx = 0;
    if (!config_.tabDltx.empty()) {
        // The bounce may slant sideways; columns past the end of the table go straight. With a
        // table value of 30, a backLength of 20, an item height of 100 and three lines, dx is -30
        // * 20 / 350, about -1.7.
        const double w = ix(column) < config_.tabDltx.size() ? config_.tabDltx[ix(column)] : 0.0;
        dx = static_cast<float>(-w * dy / (itemH_ * (grid_.lineCount(column) + 0.5)));
    }
    fire(winOverLine_, column);

    const double speed = itemRunSpeed_[ix(column)].value_or(curSpeed_);
    const float half = static_cast<float>(config_.backTime / 2);
    // A long bounce sinks at the column's own speed, so it does not visibly change pace: 90 at
    // speed 1800 takes 0.05 seconds. The speed check also avoids dividing by zero.
    const float down = config_.backLength > 60 && speed > 0
                           ? static_cast<float>(config_.backLength / speed)
                           : half;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    strip->runAction(eng::Sequence::create({
        eng::MoveBy::create(down, {dx, -dy}),
        eng::MoveBy::create(half, {-dx, dy}),
        eng::CallFunc::create([weak, column] {
            if (auto me = weak.lock()) me->bounceEnded(column);
        }),
    }));
}

void slotRollMorePlace::bounceEnded(int column) {
    strips_[ix(column)]->setPositionY(kStartY);
    refreshLooks(column);
    cells_[ix(column)].front()->setVisible(false);
    columnFinished(column, {}, keepOverOrder_);
    // Only columns that rolled were counted, so the last bounce ends the roll. runRoll_ is cleared
    // before the callback, which may therefore start the next roll at once.
    if (--waitOverCount_ == 0) {
        runRoll_ = false;
        fire(rollOver_);
    }
}

// In ordered mode a notice waits until all columns to its left are over. If columns finish as 2,
// 3, 1, the first two are held and the end of column 1 sends 1, 2, 3.
void slotRollMorePlace::columnFinished(int column, const OverLine& info, bool ordered) {
    if (!overLine_) return;
    if (!ordered) {
        fire(overLine_, column, info);
        return;
    }
    overState_[ix(column)] = true;
    for (int j = 1; j < column; ++j)
        if (!overState_[ix(j)]) {
            cacheOverMsg_[ix(column)] = info;
            return;
        }
    fire(overLine_, column, info);
    // Held notices to the right follow, up to the first column still running.
    for (int j = column + 1; j <= grid_.rawCount() && overState_[ix(j)]; ++j) {
        // A column that never rolled is over but holds no notice, so it is passed without a call.
        if (auto held = cacheOverMsg_[ix(j)]) {
            cacheOverMsg_[ix(j)].reset();
            fire(overLine_, j, *held);
        }
    }
}

}  // namespace fw
