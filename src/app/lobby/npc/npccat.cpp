/*
 * Steers the cat as a state machine: step() acts on `status` each frame, and a handler that starts
 * a walk or a pause sets a status the switch ignores until a callback sets the next one. Patrol,
 * cooking and the way to the well share moveIndex, a position counted from 1 in the route being
 * walked. A watering tour can begin only during a rest; it then leads to the well, from plot to
 * plot and home, while iswatering holds back the rest clock and the field check.
 */
#include "app/lobby/npc/npccat.h"

#include <algorithm>

#include "G.h"
#include "app/lobby/LobbyEvents.h"
#include "app/widgets/SoundMng.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

// Animations by role.
constexpr const char* kWait = "animation1";
constexpr const char* kWalk = "animation2";
constexpr const char* kTishui = "animation3";
constexpr const char* kWatering = "animation4";
constexpr const char* kBack = "animation5";
constexpr const char* kFetchWater = "animation6";

// Routes, as path point numbers.
constexpr int kRest[] = {8, 9, 10};
// The patrol, this route and the way to the well all begin with points 8, 9 and 10, so a moveIndex
// of 1 to 3 means the same place in each and the cat can change route where it stands.
constexpr int kCookRoute[] = {8, 9, 10, 11, 10};
constexpr int kDashui[] = {8, 9, 10, 12, 13};
constexpr int kJiaoshui[] = {13, 12, 10, 9};
constexpr int kKitchen = 11;
constexpr int kWell = 13;
constexpr int kHome = 9;
constexpr int kFirstPlotSpot = 14;  // plots 1 to 6 at points 14 to 19
constexpr int kPlots = 6;
// The cat's facing while it waters plot 1 to 6: 1 as drawn, -1 mirrored.
constexpr int kLandDir[] = {1, -1, -1, 1, -1, -1};

const std::vector<std::string>& catLines() {
    static const std::vector<std::string> lines = {
        "在这人间仙境里生活，轻松又惬意～", "锄禾日当午，汗滴禾下土", "诶，我的锄头哪去了？",
        "我来负责勤劳，你来负责致富", "订单奖励丰厚，别忘了做哦"};
    return lines;
}

void notifyCook(int id) {
    bus::notify(kCook, id);
}

}  // namespace

std::shared_ptr<npccat> npccat::create(std::vector<eng::Vec2> points, LobbyLinks links) {
    auto cat = std::make_shared<npccat>(std::move(points), std::move(links));
    cat->build();
    return cat;
}

// The first step() comes about 8.3 s after the build: a 5 s delay, the 3 s entrance and a 0.3 s
// pause. The entrance ends at point 9, which matches the initial moveIndex of 2.
npccat::npccat(std::vector<eng::Vec2> points, LobbyLinks links)
    : NpcBase(std::move(points), std::move(links),
              Config{"npc/mao", kWalk, {55, 190}, catLines(), 5.f, 0.3f, kSpeed}) {
    idleTime = static_cast<float>(roll(4, 8));
}

bool npccat::needsWater(int plot) const {
    // Without this link no plot counts as needing water, so no tour starts.
    return links_.plotNeedsWater && links_.plotNeedsWater(plot);
}

int npccat::seekLand() const {
    for (int plot = 1; plot <= kPlots; ++plot) {
        // A plot watered on this tour may still report a need, so uselands rules it out: with
        // plots 1 and 3 growing and 1 already done, the result is 3.
        if (needsWater(plot) && std::find(uselands.begin(), uselands.end(), plot) == uselands.end())
            return plot;
    }
    return 0;
}

void npccat::step(float dt) {
    switch (status) {
        case peo_idle:
            idleStatus();
            break;
        case peo_cook:
            gofire();
            break;
        case peo_ds:
            dashui();
            break;
        case peo_js:
            watering();
            break;
        default:
            break;
    }
    if (!iswatering) {
        waterdt += dt;
        if (status == peo_free && waterdt >= kCheckWateringTime) {
            const int plot = seekLand();
            // Reset even when no plot is found, so the field is searched again after 20 s at the
            // earliest, not on each frame of the rest.
            waterdt = 0;
            if (plot) {
                landid = plot;
                wateringPath_.clear();
                for (int p : kJiaoshui) wateringPath_.push_back(point(p));
                // The plot's own spot ends the path: plot 3 gives 14 + 3 - 1, point 16.
                wateringPath_.push_back(point(kFirstPlotSpot + plot - 1));
                status = peo_ds;
            }
        }
    }
    if (!iswatering && action == peo_idle) {
        idlecd += dt;
        // Only raises a flag, since the cat may be in mid-walk; the rest begins when idleStatus()
        // next runs.
        if (idlecd >= idleTime) bfree = true;
    }
}

void npccat::idleStatus() {
    std::weak_ptr<eng::Node> weak = weak_from_this();
    if (bfree) {
        bfree = false;
        status = action = peo_free;
        idlecd = 0;
        idleTime = static_cast<float>(roll(3, 5));
        play(kWait);
        after(static_cast<float>(roll(3, 5)), [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto& cat = static_cast<npccat&>(*self);
            if (cat.status != peo_free) return;  // it left to fetch water
            cat.status = peo_idle;
            if (cat.roll(1, 100) <= kCookChance) cat.status = cat.action = peo_cook;
        });
        return;
    }
    action = peo_idle;
    std::vector<int> others;
    // Leaves out the spot where the cat stands: moveIndex 2 leaves 1 and 3. After cooking
    // moveIndex is 5, so all three remain.
    for (int i = 1; i <= 3; ++i) {
        if (i != moveIndex) others.push_back(i);
    }
    const int next = others[static_cast<std::size_t>(roll(0, static_cast<int>(others.size()) - 1))];
    status = peo_walk;
    walkTo(point(kRest[next - 1]), kWalk, true, [weak, next] {
        if (auto self = weak.lock()) {
            auto& cat = static_cast<npccat&>(*self);
            cat.moveIndex = next;
            cat.status = peo_idle;
        }
    });
}

void npccat::gofire() {
    constexpr int kLen = static_cast<int>(std::size(kCookRoute));
    // Each call walks a single leg. Starting from moveIndex 2, successive calls lead to points 10,
    // 11 and 10 again, and then patrol resumes.
    const int next = moveIndex + 1;
    if (next > kLen) {
        status = peo_idle;
        return;
    }
    const bool kitchen = kCookRoute[next - 1] == kKitchen;
    status = peo_walk;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    walkTo(point(kCookRoute[next - 1]), kitchen ? kBack : kWalk, !kitchen, [weak, next, kitchen] {
        auto self = weak.lock();
        if (!self) return;
        auto& cat = static_cast<npccat&>(*self);
        cat.moveIndex = next;
        if (kitchen) {
            cat.play(kWalk);
            notifyCook(1);
            // The cat walks on at once; the end of cooking is announced by this separate delay,
            // whatever the cat is doing by then.
            cat.after(kCookSeconds, [] { notifyCook(0); });
        }
        cat.status = next >= kLen ? peo_idle : peo_cook;
    });
}

void npccat::dashui() {
    constexpr int kLen = static_cast<int>(std::size(kDashui));
    iswatering = true;
    const int next = std::min(moveIndex + 1, kLen);
    const bool well = kDashui[next - 1] == kWell;
    status = peo_walk;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    walkTo(point(kDashui[next - 1]), well ? kBack : kWalk, !well, [weak, next, well] {
        auto self = weak.lock();
        if (!self) return;
        auto& cat = static_cast<npccat&>(*self);
        cat.moveIndex = next;
        if (!well) {
            cat.status = peo_ds;
            return;
        }
        cat.status = peo_wait;
        cat.play(kFetchWater);
        cat.after(3.f, [weak] {
            auto s = weak.lock();
            if (!s) return;
            auto& c = static_cast<npccat&>(*s);
            c.play(kTishui);
            c.wateringIndex_ = 0;
            c.status = peo_js;
        });
    });
}

void npccat::watering() {
    if (wateringIndex_ >= wateringPath_.size()) {
        atPlot();
        return;
    }
    const eng::Vec2 target = wateringPath_[wateringIndex_];
    status = peo_walk;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    walkTo(target, kTishui, true, [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& cat = static_cast<npccat&>(*self);
        ++cat.wateringIndex_;
        if (cat.wateringIndex_ >= cat.wateringPath_.size()) {
            cat.atPlot();
        } else {
            cat.status = peo_js;
        }
    });
}

void npccat::atPlot() {
    // The crop may have stopped needing water during the walk, so the plot is asked again before
    // the work starts.
    if (!needsWater(landid)) {
        nextPlotOrBack();
        return;
    }
    status = peo_work;
    // landid must be 1 to 6 here; plot 2 reads the entry -1 and the cat is mirrored.
    setMirrored(kLandDir[landid - 1] < 0);
    play(kWatering);
    uselands.push_back(landid);
    after(1.f, [] { G::SoundMng().playEffect(kWaterSound); });
    std::weak_ptr<eng::Node> weak = weak_from_this();
    after(5.f, [weak] {
        if (auto self = weak.lock()) static_cast<npccat&>(*self).nextPlotOrBack();
    });
}

void npccat::nextPlotOrBack() {
    const int plot = seekLand();
    if (!plot) {
        endTour();
        return;
    }
    landid = plot;
    // wateringIndex_ already equals the old path length, so the added point is the next target:
    // after five stops, index 5 is the new sixth entry.
    wateringPath_.push_back(point(kFirstPlotSpot + plot - 1));
    status = peo_js;
    play(kTishui);
}

void npccat::endTour() {
    status = peo_back;
    iswatering = false;
    landid = 0;
    // The list covers one tour only; left filled, it would make seekLand() pass over these plots
    // on later tours.
    uselands.clear();
    std::weak_ptr<eng::Node> weak = weak_from_this();
    walkTo(point(kHome), kTishui, true, [weak] {
        auto self = weak.lock();
        if (!self) return;
        auto& cat = static_cast<npccat&>(*self);
        cat.moveIndex = 2;  // point 9 of the patrol route
        cat.status = peo_idle;
    });
}

}  // namespace fw
