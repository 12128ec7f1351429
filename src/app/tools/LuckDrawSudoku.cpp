/*
 * Clones a template cell into a ring and moves a light around it, one small step a frame.
 * scrollLight puts an action on the container that calls step until the target cell is reached;
 * step advances position_, turns it into a cell number and lets setLight change the lit cell.
 * position_ is a running place counted from 0, while light_ and the cell numbers count from 1,
 * with 0 for no light. setPercent works apart from the ring, on the parts of the centre square
 * that the screen has attached, and skips those that are absent.
 */
#include "app/tools/LuckDrawSudoku.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "G.h"
#include "app/language/TextFill.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/Clock.h"
#include "engine/base/ErrorTrap.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

constexpr const char* kSound = "sound/sudoku.mp3";
// The text of a draw whose target is no cell of the ring.
constexpr const char* kBadTarget = "抽奖结果有误";
constexpr int kRing = 8;

// Calls a function on every frame until it is stopped or the function answers false.
class EveryFrame final : public eng::Action {
  public:
    explicit EveryFrame(std::function<bool()> fn) : fn_(std::move(fn)) {}
    eng::ActionPtr clone() const override { return std::make_shared<EveryFrame>(fn_); }
    void step(float) override {
        // Once the function has answered false it is not called again, even if the action is
        // stepped once more.
        if (!done_) done_ = !fn_();
    }
    bool isDone() const override { return done_; }

  private:
    std::function<bool()> fn_;
    bool done_ = false;
};

using eng::setText;

std::string format(const LuckDrawSudoku::Format& f, const eng::Json& value) {
    if (f) return f(value);
    // A string is shown as it is, since dumping it would put quotes around it.
    return value.is_string() ? value.get<std::string>() : eng::json::dump(value);
}

// The remainder in [0, 8).
double ringMod(double v) {
    // fmod keeps the sign of its first argument: -3 gives -3, which becomes 5.
    double r = std::fmod(v, kRing);
    return r < 0 ? r + kRing : r;
}

}  // namespace

eng::Vec2 LuckDrawSudoku::ringPosition(int cell) {
    // Each cell is 45 degrees further clockwise, and only the signs of sine and cosine are kept,
    // which puts the corners on the square instead of on a circle. Cell 1 gives (0, 1), cell 2 (1,
    // 1), cell 3 (1, 0). The tolerance is needed because the cosine of 90 degrees comes out as a
    // tiny number, not as zero.
    const double a = (cell - 1) * 45.0 * std::numbers::pi / 180.0;
    auto sign = [](double v) { return std::abs(v) < 1e-8 ? 0.f : (v < 0 ? -1.f : 1.f); };
    return {sign(std::sin(a)), sign(std::cos(a))};
}

eng::Vec2 LuckDrawSudoku::transform(eng::Vec2 p, const Transform& t) {
    return {p.x * t[0] + p.y * t[2] + t[4], p.x * t[1] + p.y * t[3] + t[5]};
}

std::shared_ptr<LuckDrawSudoku> LuckDrawSudoku::create(const Controls& parent, Data data) {
    return std::make_shared<LuckDrawSudoku>(parent, std::move(data));
}

LuckDrawSudoku::LuckDrawSudoku(const Controls& parent, Data data)
    : data_(std::move(data)), node_(parent.list) {
    // Without a template or a container the ring stays empty, and setLight then treats every
    // number as no cell.
    if (!parent.item || !node_) return;
    if (auto* icon = dynamic_cast<eng::Widget*>(parent.item->findDescendant("icon")))
        icon->ignoreContentAdaptWithSize(true);
    const bool hasTip = parent.item->findDescendant("tip") != nullptr;

    for (std::size_t i = 0; i < data_.cells.size(); ++i) {
        const CellData& d = data_.cells[i];
        const int number = static_cast<int>(i) + 1;
        Cell cell;
        cell.node = eng::cloneTree(*parent.item);
        node_->addChild(cell.node);
        cell.pos = transform(d.pos.value_or(ringPosition(number)), data_.transform);
        cell.node->setPosition(cell.pos);
        if (auto* light = cell.node->findDescendant("light")) cell.light = light->self();

        if (!d.icon.empty())
            if (auto* icon = dynamic_cast<eng::ImageView*>(cell.node->findDescendant("icon")))
                icon->loadTexture(d.icon);
        if (hasTip) {
            eng::Node* tip = cell.node->findDescendant("tip");
            if (!d.tip.is_null() && tip) {
                setText(tip->findDescendant("text"), format(data_.tip, d.tip));
                tip->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    {eng::ScaleTo::create(0.5f, 1.0888f), eng::ScaleTo::create(0.5f, 1.f)})));
                // A cell with a badge is raised so that the badge, which grows as it pulses, is
                // drawn over cells of a lower order.
                cell.node->setLocalZOrder(1);
            } else if (tip) {
                tip->removeFromParent();
            }
        }
        if (eng::Node* content = cell.node->findDescendant("content")) {
            if (!d.content.is_null()) {
                setText(content, format(data_.content, d.content));
                // When two cells hold the same value the later one wins: with 10 in cells 2 and 6,
                // find answers 6. Values are recorded only if the template has a "content" node.
                find_[d.content] = number;
            } else {
                content->removeFromParent();
            }
        }
        items_.push_back(std::move(cell));
    }
    node_->setContentSize(data_.size);
    // The template leaves the scene last, because every cell above is cloned from it.
    parent.item->removeFromParent();
}

int LuckDrawSudoku::find(const eng::Json& content) const {
    auto it = find_.find(content);
    return it == find_.end() ? 0 : it->second;
}

std::optional<int> LuckDrawSudoku::setLight(int index, bool anim) {
    if (index == light_) return std::nullopt;
    const bool isCell = index >= 1 && static_cast<std::size_t>(index) <= items_.size();
    eng::Node* old =
        light_ > 0 ? items_[static_cast<std::size_t>(light_ - 1)].light.get() : nullptr;
    eng::Node* next = isCell ? items_[static_cast<std::size_t>(index - 1)].light.get() : nullptr;
    // light_ is either 0 or the number of an existing cell, which is what makes the lookup of the
    // old light above valid.
    light_ = isCell ? index : 0;
    if (!anim) {
        if (old) old->setOpacity(0);
        if (next) next->setOpacity(255);
        return std::nullopt;
    }
    if (old) {
        // A cell can be lit again while its fade still runs, so the earlier fade is stopped before
        // the new one starts. Fading out takes longer than fading in, which leaves a short trail
        // behind the light.
        old->stopAllActions();
        old->runAction(eng::FadeOut::create(0.23f));
    }
    if (next) {
        next->stopAllActions();
        next->runAction(eng::FadeIn::create(0.05f));
    }
    return G::SoundMng().playEffect(kSound);
}

void LuckDrawSudoku::setPercent(double progress) {
    const bool complete = progress >= 100;
    if (ldbar) ldbar->setVisible(!complete);
    if (ldper.node) ldper.node->setVisible(!complete);
    if (ldbtn) ldbtn->setVisible(complete);
    if (perlab) {
        // Both parts are cut, not rounded, so 99.999 shows 99 and 99 and the label does not reach
        // 100 before the draw is ready.
        const double whole = std::trunc(progress);
        // The hundredths, cut; a hair added so that 12.57 does not show as 12.56.
        const double cents = std::trunc((progress - whole) * 100 + (progress < 0 ? -1e-9 : 1e-9));
        setText(perlab.get(), fillPlaceholders(data_.perfmt, {whole, cents}));
    }
    if (ldflash.setPercent) ldflash.setPercent(progress);
    if (perani) {
        if (eng::Node* parent = perani->getParent())
            perani->setPositionY(
                static_cast<float>(parent->getContentSize().height * progress / 100));
        perani->setVisible(progress > 0);
    }
    if (complete && btnAni) btnAni->gotoFrameAndPlay(0);
    if (ldper.setPercent) ldper.setPercent(progress);
}

eng::Action* LuckDrawSudoku::scrollLight(int index, double seconds,
                                         std::function<void(int index)> callback) {
    if (index < 1 || index > kRing || !node_) {
        eng::reportError("lucky-draw ring", kBadTarget);
        return nullptr;
    }
    const double start = eng::clock().monotonic();
    // The run begins at the cell after the lit one: with cell 3 lit the place is 3.0, which step
    // reads as cell 4. With no light it begins at cell 1.
    position_ = light_;
    if (btnAni) btnAni->gotoFrameAndPause(btnAni->getDuration());
    // The action holds the ring weakly, so it does not keep the ring alive; once the ring is gone
    // the function answers false and the action ends.
    std::weak_ptr<LuckDrawSudoku> weak = weak_from_this();
    auto run = std::make_shared<EveryFrame>([weak, index, seconds, start, callback] {
        auto me = weak.lock();
        if (me) me->step(index, seconds, start, callback);
        return me != nullptr;
    });
    return node_->runAction(run);
}

void LuckDrawSudoku::step(int index, double seconds, double start,
                          const std::function<void(int)>& callback) {
    const double e = eng::clock().monotonic() - start;
    // Cell index covers the places from index - 1 up to index, so this is the distance to the end
    // of the target cell. The lowest speed falls from about 8 * 0.65 + 0.5 = 5.7 just past the
    // target to 1.15 on entering its cell. It stays at 0.5 or more, so the light cannot stall
    // before the target.
    const double least = ringMod(index - position_) * 0.65 + 0.5;
    double speed = least;
    if (seconds > 0) {
        // x goes from -1 to 1 over the given time, so the curve starts at 3, peaks at 15 halfway
        // and is back at 3 at the end. After that it sinks below zero and the lowest speed takes
        // over.
        const double x = 2 * e / seconds - 1;
        speed = std::max(3 + 12 * (1 - x * x), least);
    }
    // The speed follows the clock but the movement is per frame, at most 15 / 40 = 0.375 of a
    // cell, so no cell is skipped.
    position_ += speed / 40;
    const int cell = static_cast<int>(std::floor(ringMod(position_))) + 1;
    if (e >= seconds && cell == index) {
        // This ends the running light along with any other action on the container, so the delayed
        // callback must be started after it, or it would be stopped too.
        node_->stopAllActions();
        if (callback)
            node_->runAction(eng::Sequence::create(
                {eng::DelayTime::create(1.6f),
                 eng::CallFunc::create([callback, index] { callback(index); })}));
    }
    setLight(cell, true);
}

void LuckDrawSudoku::addClickEventListener(eng::Widget::ccWidgetClickCallback callback) {
    // Without an attached button the callback is dropped, so ldbtn has to be set first.
    if (ldbtn) ldbtn->addClickEventListener(std::move(callback));
}

}  // namespace fw
