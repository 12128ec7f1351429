/*
 * Holds the new-player guide's steps and the player's place in them, as a step id and a stage. The
 * steps form a chain through `nextStep`, which `getNextStep` follows, while the stage methods look
 * a step up by its stage. Widgets are registered by key for the steps to point at.
 */
#include "app/manager/GuideDataMgr.h"

#include <algorithm>

#include "app/manager/ServerLinks.h"
#include "engine/scene/Node.h"

namespace fw {

const std::map<int, GuideStep>& GuideDataMgr::guide() {
    // Built once, on the first call. Step 5 leads to 6, which has no row.
    static const std::map<int, GuideStep> table = [] {
        using C = GuideStep::Click;
        const GuideStep rows[] = {
            {1, 2, "sound/voice1.mp3", "欢迎",
             "欢迎来到Fernwhistle，这里可以经营田地，养殖家畜和钓鱼，你可以在人间仙境享受耕耘带给你"
             "的愉悦与欢乐",
             C::TapAnywhere, "", 0.2, true, false, std::nullopt},
            {2, 3, "sound/voice2.mp3", "点击土地", "点击土地选择你要种植的作物", C::TapWidget,
             "LandLayout_item", 0.2, true, false, std::nullopt},
            {3, 4, "sound/voice3.mp3", "点击幼苗", "点击这里就可以种下小麦，等待收获即可",
             C::TapWidget, "plant_item", 0.2, true, false, std::nullopt},
            {4, 5, "sound/voice4.mp3", "收获", "小麦成熟了，快点收获吧", C::TapWidget,
             "LandLayout_harvest", 0.0, true, false, std::nullopt},
            {5, 6, "", "结束", "", C::TapAnywhere, "", 0.0, true, true, std::nullopt},
        };
        std::map<int, GuideStep> byId;
        for (const GuideStep& s : rows) byId.emplace(s.guideId, s);
        return byId;
    }();
    return table;
}

GuideDataMgr::GuideDataMgr() : guideTab_(guide()) {
    reset();
    init();
}

void GuideDataMgr::reset() {
    curStep = 1;
    curStage = 1;
    // Forgets the widgets too, so they have to be registered again.
    stepWidgets_.clear();
}

const GuideStep* GuideDataMgr::getStepById(int id) const {
    auto it = guideTab_.find(id);
    if (it != guideTab_.end()) return &it->second;
    links::toast("无法找到对应id:的引导 " + std::to_string(id));
    return nullptr;
}

const GuideStep* GuideDataMgr::getNextStep() {
    const GuideStep* current = getCurStep();
    if (!current) return nullptr;
    // Moved before the lookup: from step 5, `curStep` becomes 6 and the result is null, with a
    // toast.
    curStep = current->nextStep;
    return getStepById(curStep);
}

void GuideDataMgr::setStepWidget(const std::string& key, const std::shared_ptr<eng::Node>& widget) {
    stepWidgets_[key] = widget;
}

std::shared_ptr<eng::Node> GuideDataMgr::getStepWidget(const std::string& key) const {
    auto it = stepWidgets_.find(key);
    // The map holds widgets weakly, so a destroyed one gives null just as an unknown key does.
    return it == stepWidgets_.end() ? nullptr : it->second.lock();
}

const GuideStep* GuideDataMgr::getCurInfoByStage(int stage) {
    // Set even when no step has this stage. A step without a stage never matches, and of several
    // matches the lowest id wins.
    curStage = stage;
    for (const auto& [id, step] : guideTab_) {
        if (step.stage == stage) return &step;
    }
    return nullptr;
}

void GuideDataMgr::setCurStepByStage(int stage) {
    // Without a match `curStep` stays, though `curStage` has already changed.
    if (const GuideStep* step = getCurInfoByStage(stage)) curStep = step->guideId;
}

int GuideDataMgr::getMaxStage() const {
    int highest = 1;
    // A step without a stage counts as stage 1. The result is one past the highest, so a table
    // without stages gives 2.
    for (const auto& [id, step] : guideTab_) highest = std::max(highest, step.stage.value_or(1));
    return highest + 1;
}

}  // namespace fw
