// The walking dog of the lobby: it patrols its line of points, rests, and, when the animal
// pen keeps an animal, now and then makes feed at its spot and carries it to the pen. It
// only reads whether the pen holds an animal.
#pragma once

#include <memory>
#include <vector>

#include "app/lobby/npc/NpcBase.h"

namespace fw {

class npcdog : public NpcBase {
  public:
    enum emStatus { em_walk = 2, em_make = 3, em_feed = 4, em_idle = 6, em_free = 255 };
    enum emAction { emNode = 0, emPatrol = 1, emMakeFood = 2, emFeed = 3 };
    static constexpr float kSpeed = 45;
    static constexpr float kFeedNeedTime = 30;
    static constexpr const char* kFeedSound = "sound/siliao.mp3";

    static std::shared_ptr<npcdog> create(std::vector<eng::Vec2> points, LobbyLinks links);
    npcdog(std::vector<eng::Vec2> points, LobbyLinks links);
    std::string_view getDescription() const override { return "npcdog"; }

    int status = em_idle;
    int action = emNode;
    int moveIndex = 1;  // in the patrol line while patrolling
    float restcd = 0;
    float restTime = 0;
    bool brest = false;
    bool isfeeding = false;
    float feedcd = 0;
    // The path point the dog stands at (or walks to) on its patrol line.
    int patrolPoint() const;

  protected:
    void step(float dt) override;

  private:
    void idleStatus();
    void makefood();
    void feed();

    std::vector<eng::Vec2> makeways_;
};

}  // namespace fw
