// The reel's cascade (marked cells vanish, the rest fall and new symbols drop in) and
// its two board rolls: the whole board falls out and the result falls in, or the cells
// shrink away and the result is dealt out.
#include "app/tools/slotRollMorePlace.h"
#include "app/tools/slotRollMorePlaceParts.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Easing.h"

namespace fw {

using namespace slotreel;

// ---- cascade

void slotRollMorePlace::setDataForEliminate(const eng::Json& eliminate, const eng::Json& newData) {
    // The data is checked before any reel state changes, so a refused call leaves the board, the
    // counters and the notices as they were.
    guardedOp([&] {
        const int n = grid_.rawCount();
        // Refused data would leave the screen waiting for a roll-over that never comes.
        if (!grid_.checkData(newData) || !eliminate.is_array() ||
            eliminate.size() != static_cast<std::size_t>(n))
            throw slot::DataError(slot::kBadData);
        for (int c = 1; c <= n; ++c)
            if (!item(eliminate, c).is_array()) throw slot::DataError(slot::kBadData);

        const slot::Result data = grid_.toResult(newData);
        std::vector<bool> had(static_cast<std::size_t>(n), false);
        resetNotices();
        cellsArrived_.assign(static_cast<std::size_t>(n), 0);
        cascadeFinished_ = 0;
        // Each column is scanned from the bottom row up, and every surviving cell claims the
        // lowest slot still free. With three rows and marks 0, 1, 0, cell 4 keeps itself as
        // source, cell 3 is reported as eliminated, and slot 3 gets cell 2 as source. Slot 2 is
        // left without a yIndex, which is what marks it as a new symbol.
        for (int c = 1; c <= n; ++c) {
            for (auto& st : states_[ix(c)]) st.yIndex.reset();
            const int rows = grid_.lineCount(c);
            int free = rows + 1;  // the lowest free cell, counted from the bottom
            for (int r = rows; r >= 1; --r) {
                const eng::Json& mark = item(item(eliminate, c), r);
                // A mark that is not a number counts as no elimination, just like 0.
                if (!mark.is_number() || slot::roundNumber(mark) == 0) {
                    // Rows count from 1 but cell 1 is the hidden one, so row r lives in cell r +
                    // 1.
                    state(c, free--).yIndex = r + 1;
                } else {
                    had[ix(c)] = true;
                    fire(eliminate_, c, r + 1);
                }
            }
        }
        // The fall may run after the delay, so it holds the reel weakly and carries its own copies
        // of the marks and the result.
        std::weak_ptr<slotRollMorePlace> weak = weakSelf();
        auto fall = [weak, had, data] {
            auto me = weak.lock();
            if (!me) return;
            // The rank is shared by all columns of one fall, so the columns have to be visited
            // from left to right.
            int rank = 0;
            for (int c = 1; c <= me->grid_.rawCount(); ++c) me->cascadeMove(c, rank, had, data);
        };
        if (eliminateTime_ > 0)
            runAction(
                eng::Sequence::create({eng::DelayTime::create(static_cast<float>(eliminateTime_)),
                                       eng::CallFunc::create(fall)}));
        else
            fall();
    });
}

// Cells are reused rather than moved between slots: each one jumps to where its symbol comes from,
// takes its final symbol, and slides back to its own home position. The new data must therefore
// describe the whole board after the fall, survivors included.
void slotRollMorePlace::cascadeMove(int column, int& rank, const std::vector<bool>& had,
                                    const slot::Result& data) {
    const int rows = grid_.lineCount(column);
    auto& states = states_[ix(column)];
    auto& cells = cells_[ix(column)];
    // New symbols start at the hidden cell's height, raised by whatever the window has gained at
    // the top.
    const float entryY = states.front().initPos.y + addPanelHeight_;
    int newOnes = 0;
    // Going bottom up stacks the new symbols in landing order: the lowest starts at entryY and the
    // next one itemH_ higher, so they do not overlap.
    for (int k = rows + 1; k >= 2; --k) {
        CellState& st = state(column, k);
        const float startY = st.yIndex ? state(column, *st.yIndex).initPos.y
                                       : entryY + itemH_ * static_cast<float>(newOnes++);
        cells[ix(k)]->setPositionY(startY);
        // The tolerance of 2 units keeps a survivor that stays in its slot from counting as moved,
        // and so from sending a homing notice.
        st.needDown = std::abs(startY - st.initPos.y) > 2;
    }
    // A column without eliminations does not raise the rank, so it adds no wait to the columns
    // after it.
    if (had[ix(column)]) ++rank;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    // This pass runs top down because each cell looks at the yIndex of the cell below before that
    // one is reset. The first pass must be finished too, as nextMoved needs the lower cell's
    // needDown.
    for (int k = 2; k <= rows + 1; ++k) {
        CellState& st = state(column, k);
        setCellSymbol(column, k, data[ix(column)][ix(k - 1)]);
        const bool isNew = !st.yIndex;
        const bool bottom = k == rows + 1;
        const bool nextIsNew = !bottom && !state(column, k + 1).yIndex;
        const bool nextMoved = !bottom && state(column, k + 1).needDown;
        const bool moved = st.needDown;
        st.yIndex.reset();
        // Survivors drop after 0.3 s. New symbols follow later, column by column: 0.65 s in the
        // first column with eliminations, 0.8 s in the second.
        const float delay = isNew ? 0.5f + 0.15f * static_cast<float>(rank) : 0.3f;
        auto move = eng::MoveTo::create(0.3f, st.initPos);
        auto eased = upSpeedDown_ ? eng::EaseSineIn::create(move) : eng::EaseBackOut::create(move);
        // Cells that stay in place run the sequence as well, since cellArrived counts every
        // visible cell of the column.
        cells[ix(k)]->runAction(eng::Sequence::create({
            eng::DelayTime::create(delay),
            eased,
            eng::CallFunc::create([weak, column, k, isNew, moved, nextMoved, nextIsNew, had] {
                auto me = weak.lock();
                if (!me) return;
                if (moved) me->fire(me->homing_, column, k, isNew, nextMoved, nextIsNew);
                me->cellArrived(column, had);
            }),
        }));
    }
}

// The column is finished when its last visible cell reports, and the roll-over notice follows the
// last column's own notice. The hidden cell runs no move and is not counted.
void slotRollMorePlace::cellArrived(int column, const std::vector<bool>& had) {
    if (++cellsArrived_[ix(column)] != grid_.lineCount(column)) return;
    columnFinished(column, {true, had[ix(column)]}, true);
    if (++cascadeFinished_ == grid_.rawCount()) fire(rollOver_);
}

// ---- fall-out and shrink rolls

void slotRollMorePlace::beginModeRoll() {
    // The previous result has to go first: boardOut takes any result it finds as the one for this
    // roll.
    grid_.clearResult();
    // bRolling_ covers just the time the old board is leaving, whereas runRoll_ stays set until
    // the last column of the result is in.
    bRolling_ = true;
    runRoll_ = true;
    pending_ = nullptr;
    resetNotices();
}

void slotRollMorePlace::boardOut(void (slotRollMorePlace::*arrive)()) {
    // Cleared before the arrival is started, because both stop methods return at once while it is
    // set.
    bRolling_ = false;
    if (grid_.result())
        (this->*arrive)();
    else
        pending_ = [this, arrive] { (this->*arrive)(); };
}

// Shared by both board rolls. runRoll_ drops before the callback, so a screen asking for the roll
// state there already sees the reel at rest.
void slotRollMorePlace::modeColumnDone() {
    if (++columnsDone_ != grid_.rawCount()) return;
    runRoll_ = false;
    fire(rollOver_);
}

void slotRollMorePlace::beginRollForEliminate(bool hide) {
    if (!grid_.uniform()) return;
    beginModeRoll();
    const int n = grid_.rawCount();
    modeCounter_ = 0;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int c = 1; c <= n; ++c) {
        for (auto& st : states_[ix(c)]) st.yIndex.reset();
        // The strip travels down through the window, and the hidden cell above it would otherwise
        // come into view.
        cells_[ix(c)].front()->setVisible(false);
        auto& strip = strips_[ix(c)];
        const float h = strip->getContentSize().height + 100;
        // With hide the strips go straight to their waiting place above the window, without any
        // animation.
        if (hide) {
            strip->setPositionY(kStartY + h);
            ++modeCounter_;
            continue;
        }
        // Either the columns leave from left to right (0.4 s, 0.5 s and so on), or the outer ones
        // are quicker: of five columns the middle one takes 0.8 s and the first 0.6 s.
        const float time = upSpeedDown_
                               ? 0.3f + static_cast<float>(c) * 0.1f
                               : 0.8f - static_cast<float>(std::abs(c - (n + 1) / 2.0)) * 0.1f;
        auto move = eng::MoveTo::create(time, {strip->getPositionX(), kStartY - h});
        auto eased = upSpeedDown_ ? eng::EaseSineIn::create(move) : eng::EaseBackIn::create(move);
        strip->runAction(eng::Sequence::create({
            eased,
            eng::CallFunc::create([weak, c, h] {
                auto me = weak.lock();
                if (!me) return;
                // Having left at the bottom, the strip is put above the window, ready to fall in
                // with the result.
                me->strips_[ix(c)]->setPositionY(kStartY + h);
                if (++me->modeCounter_ == me->grid_.rawCount())
                    me->boardOut(&slotRollMorePlace::stopRollForEliminate);
            }),
        }));
    }
    // Reached with a full count when hide is set, as no strip then has a callback to report its
    // departure.
    if (modeCounter_ == n) boardOut(&slotRollMorePlace::stopRollForEliminate);
}

void slotRollMorePlace::stopRollForEliminate() {
    // A call made before the result is there or while the board is still leaving does nothing;
    // boardOut starts the arrival itself once both conditions hold.
    if (!grid_.uniform() || !grid_.result() || bRolling_) return;
    columnsDone_ = 0;
    for (int c = 1; c <= grid_.rawCount(); ++c) eliminateColumnIn(c);
}

void slotRollMorePlace::eliminateColumnIn(int column) {
    auto& strip = strips_[ix(column)];
    strip->setPositionY(kStartY + strip->getContentSize().height + 100);
    for (int k = 2; k <= grid_.lineCount(column) + 1; ++k)
        setCellSymbol(column, k, (*grid_.result())[ix(column)][ix(k - 1)]);

    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    const eng::Vec2 rest{strip->getPositionX(), kStartY};
    // Columns land one after another, 0.15 s apart, starting 0.15 s after the call.
    std::vector<eng::FiniteActionPtr> steps{
        eng::DelayTime::create(0.15f * static_cast<float>(column))};
    if (upSpeedDown_) {
        steps.push_back(eng::EaseSineOut::create(eng::MoveTo::create(0.2f, rest)));
        steps.push_back(eng::CallFunc::create([weak, column] {
            if (auto me = weak.lock()) me->fire(me->winOverLine_, column);
        }));
        // Both jumps have no net displacement: the strip dips by 10, hops up by 5 and ends where
        // it landed.
        steps.push_back(eng::JumpBy::create(0.2f, {0, 0}, -10, 1));
        steps.push_back(eng::JumpBy::create(0.1f, {0, 0}, 5, 1));
    } else {
        steps.push_back(eng::EaseBackOut::create(eng::MoveTo::create(0.35f, rest)));
    }
    steps.push_back(eng::CallFunc::create([weak, column] {
        auto me = weak.lock();
        if (!me) return;
        // The column notice comes before modeColumnDone, so the last column is announced ahead of
        // the roll-over.
        me->fire(me->overLine_, column, OverLine{});
        me->strips_[ix(column)]->setPositionY(kStartY);
        me->modeColumnDone();
    }));
    strip->runAction(eng::Sequence::create(std::move(steps)));
}

void slotRollMorePlace::beginRollForScale() {
    if (!grid_.uniform() || config_.Scale == 0 || config_.tabDltx.empty()) return;
    beginModeRoll();
    const int n = grid_.rawCount();
    modeCounter_ = n;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int c = 1; c <= n; ++c)
        for (auto& cell : cells_[ix(c)])
            cell->runAction(eng::Sequence::create({
                // The shrinking runs across the board as a wave, each column starting 0.1 s after
                // the one to its left.
                eng::DelayTime::create(0.1f * static_cast<float>(c - 1)),
                eng::EaseSineOut::create(eng::ScaleTo::create(0.1f, 0.f)),
                eng::DelayTime::create(0.25f),
                eng::CallFunc::create([weak] {
                    auto me = weak.lock();
                    if (!me || me->modeCounter_ <= 0) return;
                    if (--me->modeCounter_ == 0) me->boardOut(&slotRollMorePlace::stopRollForScale);
                }),
            }));
}

void slotRollMorePlace::stopRollForScale() {
    if (!grid_.uniform() || config_.Scale == 0 || config_.tabDltx.empty() || !grid_.result() ||
        bRolling_)
        return;
    columnsDone_ = 0;
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    for (int c = 1; c <= grid_.rawCount(); ++c) {
        const int rows = grid_.lineCount(c);
        for (int k = 2; k <= rows + 1; ++k)
            setCellSymbol(c, k, (*grid_.result())[ix(c)][ix(k - 1)]);
        // The cells are dealt from the bottom one up: after cell j the next follows
        // 0.1 × (j − 1) seconds later.
        std::vector<eng::FiniteActionPtr> deal{
            eng::DelayTime::create(0.1f * static_cast<float>(c - 1))};
        for (int j = rows + 1; j >= 2; --j) {
            // With three rows, the first column deals cell 4 at once, cell 3 after 0.3 s and cell
            // 2 at 0.5 s; each further column runs 0.1 s later.
            if (j < rows + 1) deal.push_back(eng::DelayTime::create(0.1f * static_cast<float>(j)));
            deal.push_back(eng::CallFunc::create([weak, c, j] {
                if (auto me = weak.lock()) me->dealCell(c, j);
            }));
        }
        strips_[ix(c)]->runAction(eng::Sequence::create(std::move(deal)));
    }
}

// Every cell grows at the place and scale of the top visible cell, then flies to its own place
// while taking its own scale. Cell 2 is already home, and being dealt last it closes the column.
void slotRollMorePlace::dealCell(int column, int index) {
    auto& cell = cells_[ix(column)][ix(index)];
    const CellState& top = state(column, 2);
    const CellState& own = state(column, index);
    cell->setPosition(top.changePos);
    auto grow = eng::EaseBackOut::create(eng::ScaleTo::create(0.1f, top.initScale));
    std::weak_ptr<slotRollMorePlace> weak = weakSelf();
    if (index == 2) {
        cell->runAction(eng::Sequence::create({
            grow,
            eng::CallFunc::create([weak, column] {
                auto me = weak.lock();
                if (!me) return;
                me->fire(me->overLine_, column, OverLine{});
                me->modeColumnDone();
            }),
        }));
        return;
    }
    // The flight has a constant average speed of 800 units per second, so a cell 400 units away
    // needs 0.5 s.
    const float time = (own.changePos - top.changePos).length() / 800.f;
    const bool bottom = index == grid_.lineCount(column) + 1;
    cell->runAction(eng::Sequence::create({
        grow,
        eng::DelayTime::create(0.05f),
        eng::Spawn::create({eng::EaseBackOut::create(eng::MoveTo::create(time, own.changePos)),
                            eng::ScaleTo::create(time, own.initScale)}),
        eng::CallFunc::create([weak, column, bottom] {
            auto me = weak.lock();
            if (me && bottom) me->fire(me->winOverLine_, column);
        }),
    }));
}

}  // namespace fw
