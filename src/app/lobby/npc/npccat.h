// The walking cat of the lobby: it patrols the yard, rests, now and then cooks (the
// farmhouse animates meanwhile) and, while some crop is still growing, fetches water at the
// well and waters each growing plot of the field in turn. It only reads the field.
#pragma once

#include <memory>
#include <vector>

#include "app/lobby/npc/NpcBase.h"

namespace fw {

class npccat : public NpcBase {
  public:
    enum emStatus {
        peo_wait = 1,
        peo_walk = 2,
        peo_ds = 3,
        peo_js = 4,
        peo_cook = 5,
        peo_idle = 6,
        peo_back = 7,
        peo_work = 8,
        peo_free = 255,
    };
    static constexpr float kSpeed = 40;
    static constexpr float kCheckWateringTime = 20;
    static constexpr float kCookSeconds = 12;
    static constexpr int kCookChance = 60;  // in 100
    static constexpr const char* kWaterSound = "sound/jiaoshui.mp3";

    static std::shared_ptr<npccat> create(std::vector<eng::Vec2> points, LobbyLinks links);
    npccat(std::vector<eng::Vec2> points, LobbyLinks links);
    std::string_view getDescription() const override { return "npccat"; }

    int status = peo_idle;
    int action = peo_idle;
    int moveIndex = 2;  // in the patrol route while patrolling
    float idlecd = 0;
    float idleTime = 0;
    bool bfree = false;
    float waterdt = 0;
    bool iswatering = false;
    int landid = 0;
    std::vector<int> uselands;

  protected:
    void step(float dt) override;

  private:
    void idleStatus();
    void gofire();
    void dashui();
    void watering();
    void atPlot();
    void nextPlotOrBack();
    void endTour();
    int seekLand() const;
    bool needsWater(int plot) const;

    std::vector<eng::Vec2> wateringPath_;
    std::size_t wateringIndex_ = 0;
};

}  // namespace fw
