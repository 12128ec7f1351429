// The fairy who visits the lobby: again and again she comes into view at the top of the
// farm, small and faint, flies down her curved route while growing, stops now and then to
// say a line, and leaves; on some visits she offers a gift, whose popup the lobby opens.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/lobby/LobbyLinks.h"
#include "app/lobby/LobbyTools.h"
#include "engine/scene/Node.h"
#include "engine/ui/SkeletonAnimation.h"
#include "mvc/EventArgs.h"

namespace fw {

class ChangE : public eng::Node, public lobby::YSorted {
  public:
    enum enumState { es_None = 0, es_Move = 1, es_Stay = 2, es_Reward = 3, es_Pause = 4 };
    enum enumMoveType { eMt_Bezier3 = 1, eMt_Line = 2 };
    static constexpr const char* kRouteLayout = "npc/Node_ChangE.csb";
    static constexpr float kStartScale = 0.425f;
    static constexpr float kGrownScale = 0.8f;
    static constexpr float kHeight = 280.f;

    struct Segment {
        int kind = eMt_Bezier3;
        float duration = 0;
        std::array<eng::Vec2, 4> points{};
    };

    // Makes a fairy at the position in the parent and returns her.
    static std::shared_ptr<ChangE> PopUi(eng::Node* parent, eng::Vec2 position);
    // A fairy over the links, not yet placed.
    static std::shared_ptr<ChangE> create(LobbyLinks links);
    explicit ChangE(LobbyLinks links);
    std::string_view getDescription() const override { return "ChangE"; }

    float getY() const override;

    // ---- for the lobby and its tests
    int state() const { return state_; }
    int segment() const { return segment_; }
    const std::vector<Segment>& route() const { return route_; }
    const std::vector<eng::Vec2>& stayPoints() const { return stayPoints_; }
    bool offersGift() const { return IsCanWatchAds_; }
    bool isChatting() const { return chatting_; }
    const std::string& lastLine() const { return lastLine_; }
    eng::Node& body() const { return *body_; }
    eng::Node* speech() const { return speech_; }
    eng::Node* giftBubble() const { return gift_; }
    eng::Node* harvestTip() const { return tip_; }
    // The end of a touch on the gift bubble.
    void tapGift();

    static const std::vector<std::string>& chatCfg();
    static const std::vector<std::string>& rewardChatCfg();

  private:
    void build();
    void setState(int state);
    void wait();
    void onUpdate(float dt);
    void moveOnBezier(float dt);
    void tickChat(float dt);
    void chat();
    void showRedPack();
    void playShouHuoTip(int foodId, int count);
    // Back to the state she was in before the gift, moving again.
    void flyOn();
    void pauseBody(bool paused);
    // The speech bubble beside her head at her present size, inside the window.
    void placeSpeech();
    void playBody(const std::string& animation);
    int roll(int lo, int hi) const;

    LobbyLinks links_;
    std::shared_ptr<eng::SkeletonAnimation> body_;
    eng::Node* speech_ = nullptr;
    eng::Node* gift_ = nullptr;
    eng::Node* tip_ = nullptr;
    std::vector<Segment> route_;
    std::vector<eng::Vec2> allStays_;
    std::vector<eng::Vec2> stayPoints_;
    int state_ = es_None;
    int prevState_ = es_None;
    int segment_ = 0;
    float segTime_ = 0;
    bool IsCanWatchAds_ = false;
    float talkTimer_ = 0;
    float talkThreshold_ = 0;
    bool chatting_ = false;
    std::string lastLine_;
    std::string playing_;
};

}  // namespace fw
