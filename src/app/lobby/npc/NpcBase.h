// What the lobby's walking characters share: a skeleton figure drawn at 0.8 that walks
// straight legs between the lobby's path points at its own speed, faces where it goes, says
// a random line in a speech bubble every 6 to 10 seconds (kept inside the window), and
// enters from its starting point before its per-frame update begins. The lobby's tint
// (dimmed during the guide) reaches the figure and its bubble.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lobby/LobbyLinks.h"
#include "app/lobby/LobbyTools.h"
#include "engine/scene/Node.h"
#include "engine/ui/SkeletonAnimation.h"

namespace fw {

class NpcBase : public eng::Node, public lobby::YSorted {
  public:
    static constexpr float kFigureScale = 0.8f;
    static constexpr float kBubbleScale = 1.25f;
    static constexpr int kStartPoint = 21;
    static constexpr int kEnterPoint = 9;
    static constexpr const char* kBubbleLayout = "main/DialogNode.csb";

    struct Config {
        std::string skeleton;  // "npc/mao"
        std::string walk;      // the walking animation of the entrance
        eng::Vec2 bubblePos;   // on the figure
        std::vector<std::string> lines;
        float enterDelay = 0;  // before the entrance
        float afterEnter = 0;  // after it, before the update starts
        float speed = 40;      // points per second
    };

    NpcBase(std::vector<eng::Vec2> points, LobbyLinks links, Config config);

    // The figure's height on the screen, for the drawing order.
    float getY() const override;
    eng::SkeletonAnimation& figure() const { return *figure_; }
    eng::Vec2 figurePos() const { return figure_->getPosition(); }
    const std::string& playing() const { return playing_; }
    bool isTalking() const { return isTalking_; }
    const std::string& lastLine() const { return lastLine_; }
    bool isMirrored() const { return figure_->getScaleX() < 0; }
    // Whether the bubble's text reads left to right on the screen.
    bool lineReadsForward() const;
    bool isUpdating() const { return updating_; }
    // The speech bubble, or nullptr when its layout is missing.
    eng::Node* bubble() const { return bubble_; }

  protected:
    // Builds the figure and the bubble and starts the entrance; called by the maker.
    void build();
    // One frame of the character's own behaviour; talking follows it.
    virtual void step(float dt) = 0;

    // The position of a path point numbered from 1 (the origin for a point the path lacks).
    eng::Vec2 point(int number) const;
    void play(const std::string& animation);
    // Mirrored when the target lies to the right, as drawn otherwise.
    void face(eng::Vec2 target);
    void faceAsDrawn() { setMirrored(false); }
    void setMirrored(bool mirrored);
    // A straight walk to the target playing the animation; `then` runs on arrival.
    void walkTo(eng::Vec2 target, const std::string& animation, bool faceTarget,
                std::function<void()> then);
    // Runs `fn` after the seconds, as an action of the character (it ends with it).
    void after(float seconds, std::function<void()> fn);
    int roll(int lo, int hi) const;

    LobbyLinks links_;

  private:
    void enter();
    void tick(float dt);
    void tickTalk(float dt);
    void say(const std::string& line);

    std::vector<eng::Vec2> points_;
    Config config_;
    std::shared_ptr<eng::SkeletonAnimation> figure_;
    eng::Node* bubble_ = nullptr;
    eng::Node* bubbleText_ = nullptr;
    std::string playing_;
    bool updating_ = false;
    bool isTalking_ = false;
    float talkcd_ = 0;
    float talkNeedTime_ = 0;
    std::string lastLine_;
};

}  // namespace fw
