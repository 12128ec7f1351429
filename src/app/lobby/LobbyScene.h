// The lobby: the one scene from login to logout. It hosts the farm view with the walking
// characters and the fairy, the top bar (player block, red and coin counters), the entry
// buttons, the long-task bar, the animated background (house, pond, the dog's gift bubble)
// and the popup layer in which every popup of the game opens. Its handlers are those of
// LobbyEvent, which run with the scene as their object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/lobby/LobbyLinks.h"
#include "app/manager/AdsEvents.h"
#include "engine/scene/Node.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "mvc/ViewBase.h"

namespace fw {

class LobbyFrame;

class NewLobbyScene : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.LobbyScene";
    static constexpr const char* kLayout = "main/LobbyScene.csb";
    static constexpr int kPopupDepth = 999;
    static constexpr int kGuideDepth = 999999;
    static constexpr int kUserDepth = 10;
    static constexpr int kBalloonDepth = 500;
    static constexpr int kNotOpenText = 200045;
    static constexpr float kCounterWidth = 125.f;
    static constexpr float kPiggyWidth = 100.f;
    static constexpr float kCqrwScale = 0.9f;

    NewLobbyScene(std::string name, std::string path);
    std::string_view getDescription() const override { return "NewLobbyScene"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    // Opens a popup in the popup layer at the depth (0 when absent); without a view only
    // the toast "not open yet". Never waits, merges or refuses.
    void popPopup(const ViewPtr& view, int depth = 0);
    // Makes the view of the path and opens it; a path without a view is reported by the
    // registry and opens nothing. Returns the view when one was made.
    ViewPtr openPopup(const std::string& path, const EventArgs& args = {}, int depth = 0);
    std::size_t popupCount() const;

    void updateUI();
    void refreshRed();
    void refreshMoneyCoins();
    void refreshLevel();
    void refreshHead();
    void refreshCqrw();
    void refreshPiggyBank();
    void refreshRedEffect();
    void refreshMoneyCoinsEffect();
    void refreshPiggyBankEffect();
    void refreshLobbyRedTip(int kind, bool show);
    void playHouseAni(int id);
    // The dog's gift bubble after a watched video of its role: arguments (reply, request).
    void WatchGuangGaoFunc(const NetReply& reply, const AdRequest& request);
    // The running guide continues; nothing without one.
    void refreshGuide();

    LobbyLinks& links();

    // ---- the scene's parts (all made in onCreate, owned by the scene)
    eng::Node* gameLayer = nullptr;  // the farm view, when it exists
    eng::Node* aniRoot = nullptr;    // the characters' layer
    eng::Node* nodePopup = nullptr;
    eng::Node* nodeTop = nullptr;
    eng::Node* nodeDown = nullptr;
    eng::Node* nodeLeft = nullptr;
    eng::Node* nodeRight = nullptr;
    eng::Node* FileNode_bg = nullptr;
    eng::Node* nodeUser = nullptr;
    eng::Node* nodeRed = nullptr;
    eng::Text* textRed = nullptr;
    eng::Node* nodeMoneyCoins = nullptr;
    eng::Text* textMoneyCoins = nullptr;
    std::map<std::string, eng::Node*> BtnList;  // keyed by timeline file
    eng::Text* piggyBankValue = nullptr;
    eng::Node* nodeCqrw = nullptr;
    std::weak_ptr<ViewBase> guideView;
    std::weak_ptr<eng::Node> orderView;
    // The walking cat and dog and the fairy, sorted by their height every frame.
    std::vector<eng::Node*> characters;

  private:
    struct CqrwDesign {
        float textWidth = 0, bgWidth = 0, button2Width = 0, textX = 0, button1X = 0;
        bool pulsing = false;
    };

    void buildBackground();
    void showDogBubbleLater();
    void initUI();
    void initGameContent();
    void initAnimatedButtons();
    void initFlightTargets();
    void initCqrw();
    void initLuckGames();
    void initGuide();
    void startGuide();
    void beginGuide(ViewBase& guide);
    void continueGuide(ViewBase& guide);
    void addCharacters(const std::vector<eng::Vec2>& points);
    void startRestingDog(const std::shared_ptr<eng::Node>& dog);
    void sortCharacters();
    void pulse(eng::Node* node);
    eng::Node* redTipOf(int kind) const;
    eng::Node* findIn(eng::Node* parent, const std::string& path) const;

    CqrwDesign cqrw_;
    // The links when no lobby frame exists (a lobby made outside a login).
    LobbyLinks ownLinks_ = LobbyLinks::defaults();
};

}  // namespace fw
