/*
 * Builds the lobby screen and keeps its display in step with the data managers. onCreate
 * subscribes the bus handlers, finds the layout's bars, fills them with the farm view, characters,
 * buttons and counters, and then either starts the guide or asks for the daily check. Later
 * changes come in through the refresh methods, which read the managers again and tolerate nodes
 * the layout lacks. Popups go through openPopup and popPopup onto one layer. The scene needs a
 * running game object, and the node members must be found before the init methods that use them.
 */
#include "app/lobby/LobbyScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "G.h"
#include "Log.h"
#include "app/language/UiText.h"
#include "app/lobby/GuideView.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyFrame.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/npc/ChangE.h"
#include "app/lobby/npc/npccat.h"
#include "app/lobby/npc/npcdog.h"
#include "app/lobby/popui/LuckBalloonView.h"
#include "app/lobby/popui/MiniGameTreasureChest.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/LabelTools.h"
#include "app/tools/ccfix.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<NewLobbyScene> registration(NewLobbyScene::kPath);

constexpr const char* kGameViewPath = "app.gameCenter.GameView";
constexpr const char* kGuideViewPath = "app.lobby.GuideView";
constexpr const char* kOrderBoardPath = "app.lobby.popui.OrderBoardView";
constexpr const char* kBgMusic = "res/sound/bg.mp3";
constexpr const char* kHeadStencil = "main/main_k_touxiang_1.png";
constexpr const char* kRedDot = "redTip";
constexpr const char* kTip = "FileNode_tip";
// The tag lets refreshCqrw stop the pulse alone and leave other actions on the node running.
constexpr int kPulseTag = 0x10b1;
constexpr int kDogChoiceTag = 0x10b2;

// The animated entry buttons: layout node, bar, timeline file.
struct AnimatedButton {
    const char* node;
    const char* bar;
    const char* file;
};
// The timeline file doubles as the key in BtnList, and later lookups repeat it as a literal, so a
// renamed file must be changed there too.
constexpr AnimatedButton kButtons[] = {
    {"FileNode_piggyBank", "Node_left", "main/btn_cqg.csb"},
    {"FileNode_inviteFriends", "Node_right", "main/btn_yqhy.csb"},
    {"FileNode_farmersHospital", "Node_bottom", "main/btn_gl.csb"},
    {"FileNode_dailyClock", "Node_bottom", "main/btn_dk.csb"},
    {"FileNode_dailyTask", "Node_bottom", "main/btn_mrrw.csb"},
    {"FileNode_ck", "Node_bottom", "main/btn_ck.csb"},
};

eng::Vec2 worldAnchor(const eng::Node& node) {
    return node.convertToWorldSpace(node.getAnchorPointInPoints());
}

// The cash balance in yuan, cut to whole fen.
std::string yuanText(double units) {
    // The cut to whole fen comes before formatting, because the two-decimal print would round:
    // 12399 units give 123.99, cut to 123 and shown as 1.23, not 1.24.
    const double fen = std::floor(units / 100.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", fen / 100.0);
    return std::string(buf) + "元";
}

}  // namespace

NewLobbyScene::NewLobbyScene(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    EVENT_FILE = LobbyEvent::table();
}

// The frame's links win whenever a lobby frame exists, so replacements made there reach the scene;
// ownLinks_ serves only without one. The choice is made anew at each call.
LobbyLinks& NewLobbyScene::links() {
    if (G::hasFrame() && G::frame().mainGame && G::MainGame().lobbyFrame)
        return G::MainGame().lobbyFrame->links();
    return ownLinks_;
}

// A null parent gives null, so lookups can be chained through parts the layout may lack and tested
// once at the end.
eng::Node* NewLobbyScene::findIn(eng::Node* parent, const std::string& path) const {
    return parent ? parent->getChildByPath(path) : nullptr;
}

// ---- building

void NewLobbyScene::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    if (links().refreshLocks) links().refreshLocks();
    if (G::MainGame().lobbyFrame) G::MainGame().lobbyFrame->restartTimer();
    // Subscribing has to come before initGuide, which may raise the once-a-day check at once; with
    // no listener yet that request would be lost.
    LobbyEvent::createEventListener(*this);
    if (ui) ccfix::autoAdaptiveChildren(*ui);
    buildBackground();

    nodeTop = findIn(ui, "Node_top");
    nodeDown = findIn(ui, "Node_bottom");
    nodeLeft = findIn(ui, "Node_left");
    nodeRight = findIn(ui, "Node_right");
    if (nodeTop) ccfix::autoAdaptiveChildren(*nodeTop, "width");
    if (nodeDown) ccfix::autoAdaptiveChildren(*nodeDown, "width");
    nodePopup = findIn(ui, "Node_popup");
    if (nodePopup) nodePopup->setLocalZOrder(kPopupDepth);

    // initUI and initLuckGames work from the bars, the background and nodePopup found above, so
    // they cannot move up.
    initUI();
    initLuckGames();
    // The bars dim with the lobby while the guide runs, all they hold included.
    for (eng::Node* bar : {nodeTop, nodeDown, nodeLeft, nodeRight}) {
        if (bar) lobby::cascadeColour(*bar);
    }
    // The guide starts after the bars have been set to pass their colour on, since startGuide dims
    // the whole scene.
    if (!G::NetConfig().AppStoreReview) initGuide();
    updateUI();
    // The order board hangs on the top bar only when there is a current order. If it cannot be
    // made, the error is logged and the lobby opens without it.
    if (links().hasCurrentOrder && links().hasCurrentOrder() && nodeTop) {
        try {
            ViewPtr board = G::app().createView(kOrderBoardPath);
            board->setPosition(0, -160);
            nodeTop->addChild(board);
            orderView = board;
        } catch (const std::exception& e) {
            log_error(e.what());
        }
    }
    G::SoundMng().playBgMusic(kBgMusic);
}

void NewLobbyScene::buildBackground() {
    FileNode_bg = findIn(getResourceNode(), "FileNode_bg");
    if (!FileNode_bg) return;
    lobby::playFromStart(FileNode_bg, true);
    // Past the farm's picture, in the widest windows, the sky and the grass go on to the edges.
    const float window = eng::Director::getInstance()->getVisibleSize().width;
    for (const char* ground : {"Sprite_sky", "Sprite_grass"}) {
        eng::Node* s = FileNode_bg->getChildByName(ground);
        // The width test avoids a division by zero. A 1200 wide sprite in a 1500 wide window is
        // stretched by 1.25; in a window of 1200 or less it keeps scale 1.
        if (s && s->getContentSize().width > 0)
            s->setScaleX(std::max(1.f, window / s->getContentSize().width));
    }
    eng::Node* house = FileNode_bg->getChildByName("FileNode_2");
    playHouseAni(0);
    // A tap on the house is sent over the bus, not handled here, so the warehouse opens by the
    // same path as for other senders. It reacts on ENDED, when the finger lifts inside the panel.
    if (auto* panel = dynamic_cast<eng::Widget*>(findIn(house, "Panel_1"))) {
        panel->setTouchEnabled(true);
        panel->addTouchEventListener([](eng::Node*, eng::Widget::TouchEventType type) {
            if (type == eng::Widget::TouchEventType::ENDED) G::app().notify(kOpenCangKu);
        });
    }
    if (auto* pond = FileNode_bg->getChildByName("FileNode_1")) {
        // The pond is held at its first frame until something asks for its animation.
        if (auto tl = eng::Timeline::of(*pond)) tl->gotoFrameAndPause(0);
    }
    eng::Node* bubble = FileNode_bg->getChildByName("FileNode_5");
    if (bubble) {
        bubble->setVisible(false);
        showDogBubbleLater();
        if (auto* touch = dynamic_cast<eng::Widget*>(bubble->getChildByName("touch"))) {
            touch->setTouchEnabled(true);
            touch->addTouchEventListener([](eng::Node*, eng::Widget::TouchEventType type) {
                // The empty argument stands for the callback: the bubble wants no answer from the
                // gift popup. It learns of a watched video through WatchGuangGaoFunc.
                if (type == eng::Widget::TouchEventType::ENDED) G::app().notify(kOpenGiftView, {});
            });
        }
    }
}

// Shows the dog's bubble after a random wait of 3 to 6 seconds, with one opening animation
// followed by a loop. It does not hide the bubble itself; both callers do that first.
void NewLobbyScene::showDogBubbleLater() {
    eng::Node* bubble = FileNode_bg ? FileNode_bg->getChildByName("FileNode_5") : nullptr;
    if (!bubble) return;
    const float wait = static_cast<float>(eng::random().range(3, 6));
    // The delay is attached to the bubble, which the callback holds as a plain pointer. Attached
    // to another node, it could fire after the bubble is gone.
    lobby::delayCall(*bubble, wait, [bubble] {
        bubble->setVisible(true);
        lobby::playThenLoop(bubble, "animation0", "animation1");
    });
}

void NewLobbyScene::initUI() {
    nodeUser = findIn(nodeTop, "Node_user");
    if (nodeUser) nodeUser->setLocalZOrder(kUserDepth);
    nodeRed = findIn(nodeTop, "Node_red");
    textRed = dynamic_cast<eng::Text*>(findIn(nodeRed, "Text_red"));
    nodeMoneyCoins = findIn(nodeTop, "Node_MoneyCoins");
    textMoneyCoins = dynamic_cast<eng::Text*>(findIn(nodeMoneyCoins, "Text_moneyCoins"));
    // The order matters: initAnimatedButtons fills BtnList, from which initFlightTargets then
    // takes the piggy bank's position.
    initGameContent();
    initAnimatedButtons();
    initFlightTargets();
    initCqrw();
}

// The treasure chest on the right bar and the balloons' layer under the popups.
void NewLobbyScene::initLuckGames() {
    if (eng::Node* chest = findIn(nodeRight, "FileNode_treasureChest"))
        MiniGameTreasureChest::attach(*chest, *this);
    if (G::NetConfig().AppStoreReview || !nodePopup) return;
    try {
        ViewPtr balloons = G::app().createView(LuckBalloonView::kPath);
        balloons->setPosition(nodePopup->getPosition());
        // The balloons are added beside nodePopup, not inside it, so kBalloonDepth is weighed
        // against kPopupDepth and popupCount does not count them.
        nodePopup->getParent()->addChild(balloons, kBalloonDepth);
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

// Puts the farm view into its slot and makes sure aniRoot is set before any character is added. A
// farm view that fails to load, or lacks the node, is replaced by a plain layer. Without the slot
// there are no characters and no sorting.
void NewLobbyScene::initGameContent() {
    eng::Node* slot = findIn(getResourceNode(), "Node_game");
    if (!slot) return;
    try {
        ViewPtr game = G::app().createView(kGameViewPath);
        slot->addChild(game);
        // The slot owns the view through addChild; gameLayer and aniRoot are plain pointers into
        // that tree.
        gameLayer = game.get();
        aniRoot = game->findDescendant("Node_aniRoot");
    } catch (const std::exception& e) {
        log_error(e.what());
    }
    if (!aniRoot) {
        // Without the farm view the characters still walk, on a layer of their own.
        auto layer = eng::Node::create();
        layer->setName("Node_aniRoot");
        slot->addChild(layer);
        aniRoot = layer.get();
    }
    if (eng::Node* dogPoint = findIn(FileNode_bg, "Node_Dog")) {
        auto dog = lobby::figure("npc/gz");
        // The marker belongs to the background and the dog to aniRoot, so the point goes through
        // world space to land on the same spot.
        dog->setPosition(aniRoot->convertToNodeSpace(worldAnchor(*dogPoint)));
        dog->setScale(0.8f);
        aniRoot->addChild(dog);
        const float h = eng::Director::getInstance()->getVisibleSize().height;
        // This dog stays where it is and is not in characters, so its depth is set once here
        // instead of in sortCharacters.
        dog->setLocalZOrder(static_cast<int>(h - dog->getPositionY()));
        startRestingDog(dog);
    }
    std::vector<eng::Vec2> points;
    if (eng::Node* path = findIn(FileNode_bg, "path")) {
        for (const auto& p : path->getChildren()) points.push_back(p->getPosition());
    }
    addCharacters(points);
    scheduleUpdate([this](float) { sortCharacters(); });
}

// Picks one of two looping animations at random, keeps it for 6 to 12 seconds, then calls itself
// to pick again, perhaps the same one. The chain ends by itself when the dog or the scene is gone.
// A figure that is not a skeleton is left still.
void NewLobbyScene::startRestingDog(const std::shared_ptr<eng::Node>& dog) {
    auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(dog.get());
    if (!skeleton) return;
    skeleton->setAnimation(0, eng::random().range(1, 2) == 1 ? "animation1" : "animation2", true);
    const float wait = static_cast<float>(eng::random().range(6, 12));
    // Weak pointers keep the waiting callback from holding the dog or the scene alive, and let it
    // find out that either has gone.
    std::weak_ptr<eng::Node> weakDog = dog;
    std::weak_ptr<eng::Node> weakScene = weak_from_this();
    eng::Action* a = lobby::delayCall(*skeleton, wait, [weakDog, weakScene] {
        auto d = weakDog.lock();
        auto scene = weakScene.lock();
        if (d && scene) static_cast<NewLobbyScene&>(*scene).startRestingDog(d);
    });
    if (a) a->setTag(kDogChoiceTag);
}

// Runs every frame so that walkers lower on the screen are drawn in front. With a height of 1280,
// a figure at y 300 gets depth 980 and covers one at y 500, which gets 780.
void NewLobbyScene::sortCharacters() {
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    for (eng::Node* c : characters) {
        // A figure may report a y of its own for sorting, which then takes the place of its node
        // position.
        auto* figure = dynamic_cast<lobby::YSorted*>(c);
        const float y = figure ? figure->getY() : c->getPositionY();
        c->setLocalZOrder(static_cast<int>(h - y));
    }
}

// Starts the looping button animations and fills BtnList. A button missing from the layout is
// skipped and gets no entry, which is why later users search the map before they touch a node.
void NewLobbyScene::initAnimatedButtons() {
    for (const auto& b : kButtons) {
        eng::Node* node = findIn(getResourceNode(), std::string(b.bar) + "." + b.node);
        if (!node) continue;
        BtnList[b.file] = node;
        lobby::playFromStart(node, true);
        // Red dots start hidden; refreshLobbyRedTip shows them when there is something to see.
        if (eng::Node* dot = node->getChildByName(kRedDot)) dot->setVisible(false);
        if (eng::Node* tip = node->getChildByName(kTip)) lobby::playFromStart(tip, true);
    }
    if (auto it = BtnList.find("main/btn_cqg.csb"); it != BtnList.end())
        piggyBankValue =
            dynamic_cast<eng::Text*>(findIn(it->second, "FileNode_tip.Sprite_1.Text_1"));
}

// Stores where flying rewards should land, as world positions. They are measured once, so this
// must run after onCreate has adapted the bars to the window; a counter moved later would need its
// position set again.
void NewLobbyScene::initFlightTargets() {
    BaseDataMgr& base = G::BaseDataMgr();
    if (textRed) {
        base.setWorldPos(EC_wPoskey::red, worldAnchor(*textRed));
        // Both keys lead to the red counter, so the two kinds of reward land on the same place.
        base.setWorldPos(EC_wPoskey::yB, worldAnchor(*textRed));
    }
    if (textMoneyCoins) base.setWorldPos(EC_wPoskey::moneyCoins, worldAnchor(*textMoneyCoins));
    if (auto it = BtnList.find("main/btn_cqg.csb"); it != BtnList.end())
        base.setWorldPos(EC_wPoskey::piggyBank, worldAnchor(*it->second));
}

// Records the layout's own widths and positions of the long-task bar. refreshCqrw computes from
// these figures each time, not from the current ones, so repeated refreshes do not make the bar
// creep wider.
void NewLobbyScene::initCqrw() {
    nodeCqrw = findIn(nodeDown, "Node_cqrw");
    if (!nodeCqrw) return;
    nodeCqrw->setScale(kCqrwScale);
    if (auto* text = dynamic_cast<eng::Text*>(nodeCqrw->getChildByName("Text_value"))) {
        // The width must be read before the text is cleared below, or the base width would be that
        // of an empty label.
        cqrw_.textWidth = text->getContentSize().width;
        cqrw_.textX = text->getPositionX();
        text->setString("");
    }
    if (auto* bg = nodeCqrw->getChildByName("Image_d")) cqrw_.bgWidth = bg->getContentSize().width;
    if (auto* b2 = nodeCqrw->getChildByName("Button_getCqrw_0"))
        cqrw_.button2Width = b2->getContentSize().width;
    if (auto* b1 = nodeCqrw->getChildByName("Button_getCqrw")) cqrw_.button1X = b1->getPositionX();
}

// Adds the walking characters and lists them for sortCharacters. The list holds plain pointers, so
// a character removed from the scene must leave the list too. aniRoot must be set, which
// initGameContent sees to before calling.
void NewLobbyScene::addCharacters(const std::vector<eng::Vec2>& points) {
    characters.push_back(ChangE::PopUi(aniRoot, {0, 0}).get());
    auto cat = npccat::create(points, links());
    aniRoot->addChild(cat);
    characters.push_back(cat.get());
    auto dog = npcdog::create(points, links());
    aniRoot->addChild(dog);
    characters.push_back(dog.get());
}

// Decides between the guide and the daily check. A guide flag still set on a farm already in use
// is cleared first: progress on the first long task or one occupied place is enough.
void NewLobbyScene::initGuide() {
    if (links().isGuide && links().isGuide()) {
        const auto& longTasks = G::MainGame().get<TaskDataMgr>().getlongTaskCfg();
        const bool farmed = (!longTasks.empty() && longTasks.front().currNum > 0) ||
                            (links().allLandEmpty && !links().allLandEmpty());
        if (farmed && links().clearGuide) links().clearGuide();
    }
    // The flag is read again because the block above may just have cleared it.
    if (!(links().isGuide && links().isGuide())) {
        G::app().notify(kOpenGonggao);
        return;
    }
    startGuide();
}

void NewLobbyScene::startGuide() {
    // The guide keeps this callback, so it holds the scene weakly; a strong pointer would make
    // scene and guide keep each other alive.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    auto ended = std::function<void()>([weak] {
        if (auto self = weak.lock()) lobby::setLight(*self, lobby::kLit);
    });
    ViewPtr guide;
    try {
        guide = G::app().createView(kGuideViewPath, EventArgs::of(ended));
    } catch (const std::exception& e) {
        log_error(e.what());
        // Leaving here, before the flag is set and the light lowered, keeps the lobby bright and
        // usable when the guide cannot be made.
        return;
    }
    G::BaseDataMgr().isGuide = true;
    // The scene is dimmed while the guide is not yet its child, and the guide is lit on its own,
    // so it stands out against the dark lobby.
    lobby::setLight(*this, lobby::kDim);
    lobby::setLight(*guide, lobby::kLit);
    addChild(guide, kGuideDepth);
    guide->showView();
    // Only a weak link is kept; the scene tree owns the guide, and refreshGuide finds nothing once
    // it has been removed.
    guideView = guide;
    beginGuide(*guide);
}

// ---- life cycle

void NewLobbyScene::onEnterTransitionFinish() {
    // During the guide the offline-earnings popup is not even requested, so it cannot cover the
    // guide's steps.
    if (links().isGuide && links().isGuide()) return;
    if (G::NetConfig().AppStoreReview) return;
    G::app().notify(kOfflineView, {});
}

// ---- popups

void NewLobbyScene::popPopup(const ViewPtr& view, int depth) {
    // A null view means the feature is not open, and the player gets a short notice instead of a
    // popup.
    if (!view) {
        G::app().showFadeOnTop(kNotOpenText);
        return;
    }
    // Without a popup layer the view goes straight onto the scene; popupCount does not see it
    // there.
    eng::Node* layer = nodePopup ? nodePopup : this;
    layer->addChild(view, depth);
    log("lobby popups open:", popupCount());
}

// Makes a popup by path and shows it. When its creation throws, the error is logged and null comes
// back without a notice to the player, so the caller must test the result before it waits for an
// answer.
ViewPtr NewLobbyScene::openPopup(const std::string& path, const EventArgs& args, int depth) {
    ViewPtr view;
    try {
        view = G::app().createView(path, args);
    } catch (const std::exception& e) {
        log_error(e.what());
        return nullptr;
    }
    popPopup(view, depth);
    return view;
}

std::size_t NewLobbyScene::popupCount() const {
    if (!nodePopup) return 0;
    std::size_t n = 0;
    for (const auto& c : nodePopup->getChildren()) {
        // Only views count as popups; helper nodes on the same layer are passed over.
        if (dynamic_cast<ViewBase*>(c.get())) ++n;
    }
    return n;
}

// ---- display

void NewLobbyScene::updateUI() {
    refreshRed();
    refreshMoneyCoins();
    refreshLevel();
    refreshHead();
    refreshCqrw();
    refreshPiggyBank();
}

void NewLobbyScene::refreshRed() {
    if (textRed)
        tools::adaptFontWidth(*textRed, yuanText(G::BaseDataMgr().getCashRed()), kCounterWidth);
}

void NewLobbyScene::refreshMoneyCoins() {
    if (!textMoneyCoins) return;
    // The balance is cut to whole coins, so the counter does not show a coin the player has not
    // fully earned: 99.9 appears as 99.
    const auto coins = static_cast<long long>(std::floor(G::BaseDataMgr().getGoldCoin()));
    tools::adaptFontWidth(*textMoneyCoins, std::to_string(coins), kCounterWidth);
}

void NewLobbyScene::refreshLevel() {
    if (auto* lv = dynamic_cast<eng::Text*>(findIn(nodeUser, "Sprite_lv.Text_lv")))
        lv->setString("Lv." + std::to_string(G::BaseDataMgr().getLevel()));
}

void NewLobbyScene::refreshHead() {
    eng::Node* head = findIn(nodeUser, "Node_head.Sprite_headBg");
    if (!head) return;
    tools::cacheClippingHeadIcon(head->shared_from_this(), std::nullopt, kHeadStencil);
    // The colour setting is applied after the icon is built, so that the new nodes under the head
    // dim with the lobby too.
    lobby::cascadeColour(*head);
}

// Shows the current long task: its reward, a tick when finished, and a button that claims or
// views. The bar widens with the reward text, and a finished task pulses until a refresh finds it
// claimed or replaced. With no task the text is empty and the bar has its base size.
void NewLobbyScene::refreshCqrw() {
    if (!nodeCqrw) return;
    auto* text = dynamic_cast<eng::Text*>(nodeCqrw->getChildByName("Text_value"));
    eng::Node* ok = nodeCqrw->getChildByName("Sprite_ok");
    auto* button1 = dynamic_cast<eng::Button*>(nodeCqrw->getChildByName("Button_getCqrw"));
    eng::Node* bg = nodeCqrw->getChildByName("Image_d");
    eng::Node* button2 = nodeCqrw->getChildByName("Button_getCqrw_0");
    const LongTask* task = G::MainGame().get<TaskDataMgr>().getCurrLongTaskData();
    const bool finished = task && task->bFinsh;
    if (ok) ok->setVisible(finished);
    if (text) text->setString(task ? std::to_string(task->reward) : std::string());
    // Measured after the new text is set. If the base width is 40 and the text now takes 64, the
    // background and second button grow by 24, the text moves 12 and the first button 24. A
    // shorter text gives 0, so the bar does not shrink below its layout size.
    const float d = text ? text->getContentSize().width - cqrw_.textWidth : 0.f;
    const float grow = d > 0 ? d : 0.f;
    if (bg) bg->setContentSize({cqrw_.bgWidth + grow, bg->getContentSize().height});
    if (button2)
        button2->setContentSize({cqrw_.button2Width + grow, button2->getContentSize().height});
    if (text) text->setPositionX(cqrw_.textX + grow / 2);
    if (button1) button1->setPositionX(cqrw_.button1X + grow);
    if (finished) {
        if (button1) button1->loadTextureNormal("main/button_text_lingqu.png");
        // Without this guard each refresh of a finished task would add another endless pulse on
        // top of the running one.
        if (!cqrw_.pulsing) {
            cqrw_.pulsing = true;
            auto beat = eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.05f * kCqrwScale),
                                               eng::ScaleTo::create(0.2f, kCqrwScale)});
            eng::Action* a = nodeCqrw->runAction(eng::RepeatForever::create(beat));
            if (a) a->setTag(kPulseTag);
        }
    } else {
        if (button1) button1->loadTextureNormal("main/button_text_chakan.png");
        nodeCqrw->stopActionByTag(kPulseTag);
        cqrw_.pulsing = false;
        nodeCqrw->setScale(1.f);
    }
}

void NewLobbyScene::refreshPiggyBank() {
    if (G::NetConfig().AppStoreReview) return;
    auto it = BtnList.find("main/btn_cqg.csb");
    eng::Node* tip = it == BtnList.end() ? nullptr : it->second->getChildByName(kTip);
    if (!tip) return;
    const auto [amount, today] = G::MainGame().get<TaskDataMgr>().getJubaopenNowDate();
    // With nothing saved the tip is hidden and its old text left alone; the next positive amount
    // shows it again.
    if (amount <= 0) {
        tip->setVisible(false);
        return;
    }
    tip->setVisible(true);
    if (piggyBankValue) {
        char buf[64];
        // This format drops trailing zeros: 2.50 is printed as 2.5 and 3 as 3.
        std::snprintf(buf, sizeof buf, "%.15g", amount);
        tools::adaptFontWidth(*piggyBankValue, buf, kPiggyWidth);
    }
    // When the flag is true the title says the money can be claimed tomorrow, otherwise that it
    // can be claimed now.
    if (auto* title = dynamic_cast<eng::Text*>(findIn(tip, "Sprite_1.Text_title")))
        title->setString(today ? "明日可领" : "马上领取");
    lobby::playFromStart(tip, true);
}

// A bump to 1.06 and back within a tenth of a second. It ends at scale 1, so it suits only nodes
// whose resting scale is 1.
void NewLobbyScene::pulse(eng::Node* node) {
    if (!node) return;
    node->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.05f, 1.06f), eng::ScaleTo::create(0.05f, 1.f)}));
}

void NewLobbyScene::refreshRedEffect() {
    pulse(nodeRed);
}
void NewLobbyScene::refreshMoneyCoinsEffect() {
    pulse(nodeMoneyCoins);
}
void NewLobbyScene::refreshPiggyBankEffect() {
    auto it = BtnList.find("main/btn_cqg.csb");
    if (it != BtnList.end()) pulse(it->second);
}

// Only the daily clock and the daily task have a dot here. Another kind, or a button missing from
// the layout, gives null, which refreshLobbyRedTip ignores.
eng::Node* NewLobbyScene::redTipOf(int kind) const {
    const char* file = kind == EC_redType::dailyClock  ? "main/btn_dk.csb"
                       : kind == EC_redType::dailyTask ? "main/btn_mrrw.csb"
                                                       : nullptr;
    if (!file) return nullptr;
    auto it = BtnList.find(file);
    return it == BtnList.end() ? nullptr : it->second->getChildByName(kRedDot);
}

void NewLobbyScene::refreshLobbyRedTip(int kind, bool show) {
    eng::Node* dot = redTipOf(kind);
    if (!dot) return;
    dot->setVisible(show);
    if (show) {
        lobby::playFromStart(dot, true);
    } else {
        // A hidden dot has its animation stopped too, so it does not go on running unseen.
        dot->stopAllActions();
    }
}

void NewLobbyScene::playHouseAni(int id) {
    eng::Node* house = FileNode_bg ? FileNode_bg->getChildByName("FileNode_2") : nullptr;
    // The id becomes part of the animation's name: 0 plays animation0, 1 plays animation1.
    lobby::playNamed(house, "animation" + std::to_string(id), true);
}

// Hears the reports of watched videos and acts only on those asked for by the gift bubble. A
// request without JSON, or with another uiType, belongs to someone else and is dropped without a
// message.
void NewLobbyScene::WatchGuangGaoFunc(const NetReply& reply, const AdRequest& request) {
    const Json req = LobbyEvent::requestOf(request);
    if (!req.is_object() || eng::json::getNumber(req, "uiType", 0) != EC_UiType::getGfit) return;
    // No data means the report failed. The server's own error code is preferred for the message,
    // with the connection's code as the fallback, and the bubble stays so the player can try
    // again.
    if (!reply.data || reply.data->is_null()) {
        if (auto code = reply.errCode()) {
            G::app().showFadeOnTop(cmd::err(*code));
        } else {
            G::app().showFadeOnTop(cmd::socket(reply.code));
        }
        return;
    }
    if (eng::Node* bubble = FileNode_bg ? FileNode_bg->getChildByName("FileNode_5") : nullptr) {
        // The gift has been used, so the bubble goes now and returns after its usual random wait.
        bubble->setVisible(false);
        showDogBubbleLater();
    }
}

void NewLobbyScene::beginGuide(ViewBase& guide) {
    if (auto* g = dynamic_cast<GuideView*>(&guide)) g->start();
}

// Moves the guide on when something it waits for has happened. Once the guide has ended the weak
// link is empty and the call does nothing, so senders need not check whether it is running.
void NewLobbyScene::refreshGuide() {
    if (auto guide = guideView.lock()) continueGuide(*guide);
}

void NewLobbyScene::continueGuide(ViewBase& guide) {
    if (auto* g = dynamic_cast<GuideView*>(&guide)) g->onContinue();
}

}  // namespace fw
