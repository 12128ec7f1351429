/*
 * Credits a list of awards to the player's data, then flies icons for them across the screen.
 * onLimitedTimeLayer merges, credits and queues the entries, and starts one flight per queued
 * entry in the style held by TaskDataMgr. For kBonusStyle, onLimitedTimeBonusLayer launches the
 * icons through bezierTest, and their landings emit the refresh events. The data changes before
 * the first icon moves, so the credit does not depend on the animation. The caller's callback
 * travels with the last flight, or runs at once when nothing flies.
 */
#include "app/tools/RewardFlight.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/DataEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TaskEvents.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/tools/BezierPath.h"
#include "app/tools/Formatting.h"
#include "app/tools/NodeTools.h"
#include "app/tools/RewardFlightStyles.h"
#include "app/tools/ToolEvents.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace {

namespace kind = EC_wPoskey;

BaseDataMgr& baseData() {
    return G::MainGame().get<BaseDataMgr>();
}
TaskDataMgr& taskData() {
    return G::MainGame().get<TaskDataMgr>();
}

// An amount as a number: text that is no number, and anything else, counts 0.
double amountOf(const eng::Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return tools::toNumber(v.get<std::string>()).value_or(0);
    return 0;
}

void playSound(const char* path) {
    if (G::hasFrame()) G::SoundMng().playEffect(path);
}

eng::Node* runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

// Replaces the first-placed non-zero red and yB entries by one redrb entry at the end.
void mergeRedAndIngots(FlyAwardList& data) {
    std::optional<std::size_t> red;
    std::optional<std::size_t> ingots;
    // Scanning backwards lets earlier positions overwrite later ones, so each variable ends with
    // the lowest matching index.
    for (std::size_t i = data.size(); i-- > 0;) {
        if (amountOf(data[i].count) == 0) continue;
        if (data[i].uiType == kind::red) red = i;
        if (data[i].uiType == kind::yB) ingots = i;
    }
    if (!red || !ingots) return;
    FlyAwardItem merged;
    merged.uiType = kind::redrb;
    merged.count = data[*red].count;
    merged.count1 = data[*ingots].count;
    merged.startpos = data[*red].startpos;
    // The higher index is erased first. With red at 0 and yB at 2, erasing 0 first would move yB
    // to 1 and the second erase would miss it.
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(std::max(*red, *ingots)));
    data.erase(data.begin() + static_cast<std::ptrdiff_t>(std::min(*red, *ingots)));
    data.push_back(std::move(merged));
}

// Credits one entry; true when it flies (then its end point is set).
bool credit(FlyAwardItem& e) {
    BaseDataMgr& base = baseData();
    double amount = amountOf(e.count);
    if (amount == 0) return false;
    int target = e.uiType;
    switch (e.uiType) {
        case kind::red:
            base.CashRed += amount;
            // The count becomes display text only after the number has been credited. 12345 units
            // give 123.45, floored to 123, shown as "1.23元".
            if (e.isWX) e.count = fmt::format("{:.2f}元", std::floor(amount / 100) / 100);
            break;
        case kind::yB:
            base.addRedEnvelopes(amount);
            // Credited but not flown: a yB amount gets an animation only as part of a merged redrb
            // entry.
            return false;
        case kind::moneyCoins:
            base.isNoReshView = true;
            base.addGoldCoin(amount);
            break;
        case kind::piggyBank:
            taskData().AddJubaopenDate(amount);
            break;
        case kind::redrb: {
            double vouchers = amountOf(e.count1);
            // Checked before either balance is touched, so a merged entry is credited with both
            // amounts or not at all.
            if (vouchers == 0) return false;
            base.isNoReshView = true;
            base.addRedEnvelopes(vouchers);
            base.CashRed += amount;
            // A merged entry flies to the position of red.
            target = kind::red;
            break;
        }
        default:
            return false;
    }
    // Only a merged entry keeps a second amount; one that came in with another kind is cleared
    // here.
    if (e.uiType != kind::redrb) e.count1 = nullptr;
    e.pos = base.getWorldPos(target);
    e.ismove = true;
    return true;
}

// What each landing of a flight emits, and what its last landing emits after that.
struct LandingEvents {
    int kind;
    const Event<>* landing;
    const Event<>* last;
};
const LandingEvents kLandingEvents[] = {
    {kind::moneyCoins, &kRefreshMoneyCoinsEffect, &kRefreshGoldCoin},
    {kind::red, &kRefreshRedEffect, &kRefreshCashRed},
    {kind::redrb, &kRefreshRedEffect, &kRefreshCashRed},
    {kind::piggyBank, &kRefreshPiggyBankEffect, &kRefreshPiggyBank},
};

// An empty kind, or one not in the table such as yB, gives null, and the landing then emits
// nothing.
const LandingEvents* landingEvents(std::optional<int> uitype) {
    for (const auto& e : kLandingEvents) {
        if (uitype == e.kind) return &e;
    }
    return nullptr;
}

void landing(std::optional<int> uitype) {
    if (const auto* e = landingEvents(uitype)) bus::notify(*e->landing);
}

void lastLanding(std::optional<int> uitype) {
    if (const auto* e = landingEvents(uitype)) {
        // The last icon emits the ordinary landing event too, so a flight of eight icons emits it
        // eight times and the closing event once.
        bus::notify(*e->landing);
        bus::notify(*e->last);
    }
}

}  // namespace

FlyAwardItem FlyAwardItem::fromJson(const eng::Json& j) {
    FlyAwardItem item;
    if (!j.is_object()) return item;
    item.uiType = static_cast<int>(eng::json::getInt(j, "uiType", 0));
    if (j.contains("count")) item.count = j["count"];
    item.isWX = eng::json::getBool(j, "isWX", false);
    // The start point may be an object with x and y or an array of exactly two numbers. Any other
    // form leaves it empty, and onLimitedTimeBonusLayer then starts from the screen's centre.
    if (auto it = j.find("startpos"); it != j.end()) {
        if (it->is_object()) {
            item.startpos = eng::Vec2{static_cast<float>(eng::json::getNumber(*it, "x")),
                                      static_cast<float>(eng::json::getNumber(*it, "y"))};
        } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                   (*it)[1].is_number()) {
            item.startpos = eng::Vec2{(*it)[0].get<float>(), (*it)[1].get<float>()};
        }
    }
    return item;
}

namespace tools {

// The floating label "+amount" at the end point, in `node` at `depth`.
void showFlightLabel(const BonusFlight& f, eng::Vec2 labelEnd, eng::Node& node, int depth) {
    eng::guarded("kejizhi", [&] {
        // An absent kind is passed as JSON null so that the arguments after it keep their
        // positions.
        eng::Json kindArg = f.uitype ? eng::Json(*f.uitype) : eng::Json();
        auto view =
            G::app().createView(tools::kLabelViewPath,
                                EventArgs::of(f.num, std::any(labelEnd),
                                              std::any(std::function<void()>{}), kindArg, f.num1));
        node.addChild(view, depth);
        if (!f.parent) view->setPosition(tools::screenCentre());
    });
}

void onLimitedTimeLayer(FlyAwardList data, std::function<void()> callfunc, eng::Node* parent) {
    mergeRedAndIngots(data);
    FlyAwardList queue;
    // credit changes the entry in place, so it has to run before the copy into the queue for the
    // copy to hold the end point and the rewritten count.
    for (FlyAwardItem& e : data) {
        if (credit(e)) queue.push_back(e);
    }
    if (queue.empty()) {
        if (callfunc) callfunc();
        return;
    }
    int style = taskData().onLimitedTimeType;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // The last flight alone gets the callback and a false `play`. onLimitedTimeBonusLayer
        // plays kFlightSound only when `play` is false, so a batch in that style sounds once.
        bool last = i + 1 == queue.size();
        onLimitedTimeType(style, queue[i], last ? callfunc : std::function<void()>{},
                          queue[i].startpos, !last, parent);
    }
}

void onLimitedTimeType(int index, const FlyAwardItem& data, std::function<void()> callfunc,
                       std::optional<eng::Vec2> startpos, bool play, eng::Node* parent) {
    // The values are matched to the members of BonusFlight by position, so this order has to
    // follow that type.
    BonusFlight flight{data.uiType,         data.count, data.count1, data.pos, data.ismove,
                       std::move(callfunc), startpos,   play,        parent};
    switch (index) {
        case 1:
            return onLimitedTimeBonusLayer5(flight);
        case 2:
            return onLimitedTimeBonusLayer0(flight);
        case 3:
            return onLimitedTimeBonusLayer1(flight);
        case 4:
            return onLimitedTimeBonusLayer4(flight);
        case kBonusStyle:
            return onLimitedTimeBonusLayer(flight);
        default:
            // No such style: the caller is never left waiting.
            if (flight.callfunc) flight.callfunc();
    }
}

void onLimitedTimeBonusLayer(const BonusFlight& f) {
    if (f.uitype && !f.play) {
        playSound(kFlightSound);
    } else if (!f.uitype) {
        playSound(kSingleFlightSound);
    }
    eng::Node* node = f.parent ? f.parent : runningScene();
    if (!f.endpos || !node) {
        if (f.callfunc) f.callfunc();
        return;
    }
    eng::Vec2 centre = screenCentre();
    eng::Vec2 start = f.startpos.value_or(centre);
    eng::Vec2 end = *f.endpos;
    // The label is given the unshifted end point, while the icons may use the shifted one below.
    eng::Vec2 labelEnd = end;
    if (f.parent) {
        // Under a parent, positions become offsets from the screen's centre: with the centre at
        // (360, 640), an end of (400, 700) becomes (40, 60).
        start -= centre;
        end -= centre;
    }
    int labelDepth = f.parent ? -1 : 9999;
    int icons = f.uitype ? 8 : 1;
    // The node may be gone by the last landing. The label is then left out, but the closing events
    // and the caller's callback still run.
    std::weak_ptr<eng::Node> holder = node->self();
    auto finish = [f, labelEnd, holder, labelDepth] {
        lastLanding(f.uitype);
        auto n = holder.lock();
        if (f.isMove && n) showFlightLabel(f, labelEnd, *n, labelDepth);
        if (f.callfunc) f.callfunc();
    };
    for (int i = 1; i <= icons; ++i) {
        std::optional<int> iconKind = f.uitype;
        // Icons 2, 4, 6 and 8 of a merged flight show the yB image and the others red. The landing
        // events still follow the flight's own kind.
        if (f.uitype == kind::redrb && i % 2 == 0) iconKind = kind::yB;
        std::function<void()> done = finish;
        if (i < icons) done = [uitype = f.uitype] { landing(uitype); };
        // The waits run from 0 for the first icon to 0.56 seconds for the eighth. The other
        // durations are equal, so the eighth lands last, which is why it carries `finish`.
        bezierTest(iconKind, start, end, (i - 1) * 0.08, std::move(done), node);
    }
}

void bezierTest(std::optional<int> uitype, std::optional<eng::Vec2> startpos,
                std::optional<eng::Vec2> endpos, double waitTime, std::function<void()> endfunc,
                eng::Node* parent) {
    eng::Node* node = parent ? parent : runningScene();
    if (!endpos || !node) {
        if (endfunc) endfunc();
        return;
    }
    TaskDataMgr& task = taskData();
    // The red image and its scales serve red, redrb and a flight without a kind.
    std::string image = task.red;
    float spreadScale = 0.6f;
    float endScale = 0.75f;
    if (uitype == kind::moneyCoins) {
        image = task.moneyCoins;
    } else if (uitype == kind::yB || uitype == kind::piggyBank) {
        image = task.yB;
        spreadScale = 0.5f;
        endScale = 0.65f;
    }
    eng::Vec2 start = startpos.value_or(screenCentre());
    auto icon = eng::Sprite::create(image);
    icon->setScale(0.1f);
    icon->setPosition(start);
    node->addChild(icon, parent ? -1 : 0);

    auto& rnd = eng::random();
    auto dx = static_cast<float>(rnd.range(-120, 120));
    // Pushes the icon at least 20 to one side: 0 becomes 20, -1 becomes -21 and 120 becomes 140,
    // so none spreads straight along the vertical.
    dx += dx < 0 ? -20.f : 20.f;
    auto dy = static_cast<float>(rnd.range(-140, -40));
    eng::Vec2 spread = start + eng::Vec2{dx, dy};
    eng::BezierConfig curve = getBezierInfoForS(spread, *endpos);
    // A negative, infinite or NaN wait counts as 0, so a bad value cannot hold up the landing and
    // its callback.
    float wait = std::isfinite(waitTime) && waitTime > 0 ? static_cast<float>(waitTime) : 0.f;

    // The icon's own action holds this callback, so a strong pointer here would make the icon keep
    // itself alive.
    std::weak_ptr<eng::Node> weak = icon;
    auto land = [weak, endfunc] {
        if (auto i = weak.lock()) i->removeFromParent();
        if (endfunc) endfunc();
    };
    // The wait comes after the spread, so icons launched together burst out at once and then leave
    // for the end point one by one.
    icon->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::MoveTo::create(kSpreadSeconds, spread),
                             eng::ScaleTo::create(kSpreadSeconds, spreadScale)}),
         eng::DelayTime::create(wait), eng::BezierTo::create(kCurveSeconds, curve),
         eng::ScaleTo::create(kEndScaleSeconds, endScale), eng::CallFunc::create(land)}));
}

}  // namespace tools
}  // namespace fw
