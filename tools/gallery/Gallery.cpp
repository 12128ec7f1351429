#include "gallery/Gallery.h"

#include <algorithm>
#include <map>
#include <set>

#include "G.h"
#include "app/friends/FriendInteractionLayer.h"
#include "app/gameCenter/GameLandItem.h"
#include "app/lobby/GuideTipsView.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/HelpAndFeedbackLayer.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/lobby/popui/PassRoundView.h"
#include "app/lobby/popui/RegisterLayer.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/login/LoginScene.h"
#include "app/manager/ItemChange.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/WorkDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "app/public/HintBoxNoLongerPrompt.h"
#include "app/public/LoadingView.h"
#include "app/tools/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/ScreenFit.h"
#include "gallery/FriendStage.h"
#include "gallery/FriendVisitSamples.h"
#include "gallery/ManorStage.h"
#include "gallery/Mouse.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"
#include "mvc/ViewRegistry.h"

namespace gallery {

namespace {

constexpr const char* kLogin = "app.login.LoginScene";
constexpr const char* kLobby = "app.lobby.LobbyScene";
// Shown by the code that needs one, not through the registry.
constexpr const char* kMessageBox = "app.tools.MessageBox";
// Views that show the player's manor, which the stage gives them first.
constexpr const char* kManorPaths = "app.manor.";
// Views that show the player's friends, which the stage gives them first.
constexpr const char* kFriendPaths[] = {"app.lobby.popui.Friend", "app.lobby.popui.SongLiLayer"};
// Frames a view is given to open and to hear its first answers from the stand-in.
constexpr int kSettleFrames = 45;
// Views that close by themselves, as their Parts say (the curtain when its animation ends,
// the busy overlay after its close time): the way-out check waits for that.
const std::set<std::string> kCloseByThemselves = {"app.lobby.popui.ChangeSceneLayer",
                                                  "app.public.LoadingView"};
constexpr float kLoadingSeconds = 5.f;  // the busy overlay's close time in the gallery
constexpr int kGroundDepth = 1000;
// Tips the game adds to the running scene at the window's centre, above every popup.
constexpr const char* kTipPath = "app.lobby.GuideTipsView";
constexpr int kTipDepth = 9000;
// A view shown more than one way: its gallery path is the view's path, this mark and the
// variant's name, and it is made by the code that makes it in the game.
constexpr char kVariantMark = '#';
// The scenes, which are no overlay to leave.
const std::set<std::string> kScenes = {kLogin, kLobby};
// Views left by more than one tap, as their Parts lead out of them: the played tests go
// through them by taps.
const std::set<std::string> kLedOutBySteps = {
    // The guide ends after its last row, the first harvest (tests/road).
    "app.lobby.GuideView",
};
// Views whose way out shows when their own animation has run, and its seconds: the slot
// shows its close once its reels have landed.
const std::map<std::string, float> kWayOutAfter = {{"app.lobby.popui.SlotView", 4.f}};
// Frames a tap on a way out waits first (screens take one tap a second, and none in the
// second they opened), and is given to take the view away (a closing animation, a reply).
constexpr int kTapGuardFrames = 63, kAnswerFrames = 40, kLeavingFrames = 60;
const eng::Color4B kGround{118, 170, 92, 255};

using Args = std::function<fw::EventArgs()>;

const std::map<std::string, Args>& arguments() {
    namespace dt = fw::EC_DataType;
    static const std::map<std::string, Args> table = {
        {"app.gameCenter.GameLandItem",
         [] { return fw::EventArgs::of(fw::EC_plantType::plants, 1, fw::LandHandlers{}); }},
        {"app.gameCenter.PlantsLandLayout",
         [] { return fw::EventArgs::of(fw::EC_plantType::plants); }},
        {"app.lobby.GuideView", [] { return fw::EventArgs::of(std::function<void()>{}); }},
        {"app.lobby.GuideTipsView",
         [] {
             fw::GuideTipsView::Params p;
             p.type = 10;
             p.mode = fw::GuideTipsView::BLOCK_AND_GRAY_CLOSE;
             p.des = 150;
             return fw::EventArgs::of(p);
         }},
        {"app.lobby.popui.CongratulationsView",
         [] {
             using Entry = fw::CongratulationsView::AwardEntry;
             // The longest list: a round result's five kinds.
             return fw::EventArgs::of(std::vector<Entry>{{dt::red, 3000},
                                                         {dt::CRed, 1},
                                                         {dt::JiFen, 10},
                                                         {dt::HuaFei, 500},
                                                         {dt::CashRed, 860}});
         }},
        {"app.lobby.popui.CongratulationsRedView", [] { return fw::EventArgs::of(3000); }},
        {"app.lobby.popui.PassRoundView",
         [] {
             fw::PassRoundView::Award award{true, nullptr, 0, 0};
             return fw::EventArgs::of(award, fw::PopupCallback{}, -1);
         }},
        {"app.lobby.popui.DaGongInfo",
         [] {
             // A task cooling down, one done for the day and a web task not begun.
             auto& work = fw::G::MainGame().get<fw::WorkDataMgr>();
             const auto item = [](int id, const char* name, int day, int type) {
                 return eng::Json{{"WorkID", id},     {"WorkName", name}, {"szDesc", "看完即得,"},
                                  {"DayNum", day},    {"Fruits", 20},     {"cbType", type},
                                  {"video_count", 0}, {"web_count", 0}};
             };
             work.setInfo({{"crystal", 120},
                           {"item", eng::Json::array({item(1, "看视频打工", 10, 0),
                                                      item(2, "观看精选视频", 5, 0),
                                                      item(3, "浏览推荐网页", 3, 1)})}});
             work.setWorkVideCountByWorkID(1, 3);
             work.setWorkVideCountByWorkID(2, 5);
             return fw::EventArgs::of(nullptr, nullptr, 0);
         }},
        {"app.lobby.popui.SlotView",
         [] { return fw::EventArgs::of(1280000, std::function<void()>{}); }},
        {"app.lobby.popui.offLineView", [] { return fw::EventArgs::of(3 * 3600); }},
        {"app.lobby.popui.GoldShopView",
         [] { return fw::EventArgs::of(fw::EC_plantType::plants); }},
        {"app.lobby.popui.GoldShopBuyView",
         [] { return fw::EventArgs::of(104, fw::EC_plantType::plants); }},
        {"app.lobby.popui.SoldView", [] { return fw::EventArgs::of(1, 1001); }},
        {"app.lobby.popui.OrderHintView", [] { return fw::EventArgs::of(1, 5000); }},
        {"app.lobby.popui.StoveHintView", [] { return fw::EventArgs::of(2002); }},
        {"app.lobby.popui.kejizhi",
         [] {
             return fw::EventArgs::of(3000, eng::visibleCentre(), std::function<void()>{},
                                      fw::EC_wPoskey::red);
         }},
        {"app.lobby.popui.upSpeedView",
         [] {
             return fw::EventArgs::of(eng::Json{{"index", 11}}, fw::SpeedOfferDone{});
         }},
        {"app.lobby.popui.popOneNodeView",
         [] {
             return fw::EventArgs::of(eng::Json{{"index", 1}, {"coinNum", 15000}},
                                      fw::OneNodeDone{});
         }},
        {"app.lobby.popui.HarvestView",
         [] {
             return fw::EventArgs::of(eng::Json{{"landIdx", 1}, {"hardworkingCount", 1}},
                                      fw::PopupCallback{}, nullptr, std::function<void(int)>{});
         }},
        {"app.lobby.popui.FruitMarketSubmitLayer",
         [] {
             return fw::EventArgs::of(eng::Json::array(
                 {{{"id", 101}, {"name", "柿子"}, {"imagePath", "item/fruit/shizi.png"}},
                  {{"name", "柿子树"}}}));
         }},
        {"app.lobby.popui.FriendSreachLayer",
         [] {
             return fw::EventArgs::of(eng::Json{
                 {"uid", 100002}, {"name", "阿花"}, {"level", 12}, {"headicon", 1}, {"action", 0}});
         }},
        {"app.lobby.popui.FruitsBookDetailsLayer",
         [] { return fw::EventArgs::of(true, 104, std::function<void()>{}); }},
        {"app.lobby.popui.FruitsBookUnlockLayer",
         [] { return fw::EventArgs::of(eng::NodePtr{}, true, 104, std::function<void()>{}); }},
        {"app.lobby.popui.qinlaozhi", [] { return fw::EventArgs::of(100, false); }},
        {"app.lobby.popui.MyWithdrawalsRecordLayer", [] { return fw::EventArgs::of(1); }},
        {"app.lobby.popui.RankReward", [] { return fw::EventArgs::of(1); }},
        {"app.lobby.popui.YesterdayRank", [] { return fw::EventArgs::of(1); }},
        {"app.lobby.popui.YiJianLingQuView",
         [] {
             using C = fw::ItemChange;
             return fw::EventArgs::of(
                 std::vector<C>{{C::kCurrency, dt::red, 9, 3000, std::nullopt},
                                {C::kCurrency, dt::red, 0, 15000, std::nullopt},
                                {C::kCurrency, dt::Water, 10, 1500, std::nullopt},
                                {C::kItem, 0, 400, 5, std::nullopt}},
                 std::function<void()>{});
         }},
        {"app.lobby.popui.HelpDetailsLayer",
         [] { return fw::EventArgs::of(fw::HelpAndFeedbackLayer::questions().front()); }},
        {"app.lobby.popui.popNotice",
         [] {
             return fw::EventArgs::of(eng::Json::array(
                 {"恭喜<color 230,70,40>鱼塘</color>成功升级到2级", "鱼的产量提高10%"}));
         }},
        {"app.lobby.popui.popAdsNotice",
         [] { return fw::EventArgs::of(std::function<void()>{}, eng::Json::array({3})); }},
        {"app.lobby.popui.SongLiLayer", [] { return fw::EventArgs::of(std::int64_t{100002}); }},
        {"app.lobby.popui.SignInOffer",
         [] {
             return fw::EventArgs::of(fw::EC_ExtensionCfg().Adv.find("Sign"), fw::SignOfferDone{},
                                      false, true);
         }},
        {"app.lobby.popui.Bindphoneview", [] { return fw::EventArgs::of(1); }},
        {"app.lobby.popui.finalGoal", [] { return fw::EventArgs::of(false); }},
        {"app.lobby.popui.FriendDynamicDetailsLayer", sampleMessageDetails},
        {"app.lobby.popui.FriendInteractionLayer", sampleVisit},
        {"app.lobby.popui.popTalkUi", [] { return fw::EventArgs::of(100002, nullptr); }},
        {"app.lobby.popui.WithdrawalActivityResultLayer", [] { return fw::EventArgs::of(150); }},
        {"app.manor.popup.MoreUser", [] { return fw::EventArgs::of(std::string("mid")); }},
        {"app.manor.popup.personalInfo",
         [] {
             const auto& list = fw::G::MainGame().get<fw::ManorDataMgr>().getTwoUserData();
             return fw::EventArgs::of(std::string("mid"),
                                      list.empty() ? fw::ManorApprentice{} : list.front());
         }},
        {"app.public.LoadingView",
         [] {
             fw::LoadingView::Options o;
             o.delaySeconds = 0;  // shown at once, not after a second
             o.closeSeconds = kLoadingSeconds;
             return fw::EventArgs::of(o);
         }},
        {"app.public.HintBoxNoLongerPrompt",
         [] {
             fw::HintBoxNoLongerPrompt::Options o;
             o.text = "观看视频后即可领取奖励，是否继续？";
             return fw::EventArgs::of(o);
         }},
    };
    return table;
}

using Maker = std::function<fw::ViewPtr()>;

const std::map<std::string, Maker>& variants() {
    static const std::map<std::string, Maker> table = {
        // The sign-in grid's tip that tomorrow pays cash.
        {std::string(kTipPath) + kVariantMark + "signIn",
         [] { return fw::RegisterLayer::makeTomorrowTip(); }},
        // The tip of the first visit of a friend's farm.
        {std::string(kTipPath) + kVariantMark + "firstVisit",
         [] { return fw::FriendInteractionLayer::makeFirstVisitTip(); }},
    };
    return table;
}

// The registered path of a gallery path.
std::string viewPathOf(const std::string& path) {
    return path.substr(0, path.find(kVariantMark));
}

// Moves a part so that what it shows stands in the middle of the window.
void centreOnWindow(fw::ViewBase& part, const eng::Rect& window) {
    eng::Node* root = part.getResourceNode();
    const eng::Rect box = contentBox(root ? *root : part);
    const eng::Vec2 by{window.getMidX() - box.getMidX(), window.getMidY() - box.getMidY()};
    part.setPosition(part.getPosition() + by);
}

}  // namespace

std::vector<std::string> galleryPaths() {
    std::vector<std::string> out{kLogin, kLobby};
    for (const std::string& p : fw::ViewRegistry::paths()) {
        if (p == kLogin || p == kLobby) continue;
        out.push_back(p);
        for (const auto& [variant, maker] : variants()) {
            if (viewPathOf(variant) == p) out.push_back(variant);
        }
    }
    out.push_back(kMessageBox);
    return out;
}

fw::EventArgs argumentsFor(const std::string& path) {
    auto it = arguments().find(path);
    return it == arguments().end() ? fw::EventArgs{} : it->second();
}

std::string pictureName(const std::string& path) {
    const std::size_t mark = path.find(kVariantMark);
    const std::string variant = mark == std::string::npos ? "" : "_" + path.substr(mark + 1);
    return fw::ViewRegistry::nameFromPath(viewPathOf(path)) + variant + ".png";
}

Gallery::Gallery(Stage& stage) : stage_(stage) {}

Gallery::~Gallery() {
    close();
}

fw::ViewPtr Gallery::make(const std::string& path) {
    try {
        if (auto it = variants().find(path); it != variants().end()) return it->second();
        return fw::G::app().createView(path, argumentsFor(path));
    } catch (const std::exception& e) {
        error_ = e.what();
        return nullptr;
    }
}

fw::ViewBase* Gallery::open(const std::string& path) {
    close();
    error_.clear();
    // Answers the last view asked for arrive before this one opens, so that a view that
    // leaves by itself (the scene-change curtain) is still on the screen when looked at.
    stage_.settle(1);
    if (path == kLogin) {
        fw::LoginScene* login = stage_.openLoginScene();
        if (!login) error_ = "the login scene did not open";
        view_ = login ? std::static_pointer_cast<fw::ViewBase>(login->self()) : nullptr;
    } else {
        if (!stage_.lobby() && !stage_.enterLobby()) {
            error_ = stage_.error();
            return nullptr;
        }
        fw::NewLobbyScene* lobby = stage_.lobby();
        if (path.rfind(kManorPaths, 0) == 0) giveManor(stage_);
        for (const char* prefix : kFriendPaths) {
            if (path.rfind(prefix, 0) == 0) giveFriends(stage_);
        }
        if (path == kLobby) {
            view_ = std::static_pointer_cast<fw::ViewBase>(lobby->self());
        } else if (path == kMessageBox) {
            view_ = fw::MessageBox::show({}, nullptr, "当前网络异常，请检查当前网络是否正常？", {},
                                         fw::BtnOkCancel);
        } else if ((view_ = make(path))) {
            eng::Node* root = view_->getResourceNode();
            if (viewPathOf(path) == kTipPath) {
                view_->setPosition(eng::visibleCentre());
                eng::Director::getInstance()->getRunningScene()->addChild(view_, kTipDepth);
            } else if (root && eng::getScreenFit(*root)) {
                lobby->popPopup(view_, 0);
            } else {
                // A part of a screen, on a plain ground over the lobby.
                const eng::Rect w = eng::visibleWindow();
                auto ground = eng::LayerColor::create(kGround, w.size.width, w.size.height);
                ground->setPosition(-w.size.width / 2, -w.size.height / 2);
                ground->addChild(view_);
                lobby->nodePopup->addChild(ground, kGroundDepth);
                ground_ = ground;
                centreOnWindow(*view_, w);
            }
        }
    }
    if (!view_) return nullptr;
    stage_.settle(kSettleFrames);
    return view_.get();
}

void Gallery::close() {
    // A view may dim the lobby (the guide does): the next one finds it lit again.
    if (fw::NewLobbyScene* lobby = stage_.lobby()) fw::lobby::setLight(*lobby, fw::lobby::kLit);
    if (ground_) ground_->removeFromParent();
    const bool owned =
        view_ && view_.get() != stage_.lobby() && !dynamic_cast<fw::LoginScene*>(view_.get());
    if (owned) view_->removeFromParent();
    ground_.reset();
    view_.reset();
    stage_.runFrames(2);
}

std::vector<eng::NodePtr> Gallery::opened() const {
    std::vector<eng::NodePtr> out;
    fw::NewLobbyScene* lobby = stage_.lobby();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (eng::Node* layer : {lobby ? lobby->nodePopup : nullptr, static_cast<eng::Node*>(scene)}) {
        if (!layer) continue;
        for (const eng::NodePtr& c : layer->getChildren()) {
            const bool root = scene && c.get() == scene->getRootView();
            if (!root && c != view_ && c != ground_) out.push_back(c);
        }
    }
    return out;
}

void Gallery::closeOpenedSince(const std::vector<eng::NodePtr>& before) {
    for (const eng::NodePtr& n : opened()) {
        if (std::find(before.begin(), before.end(), n) == before.end()) n->removeFromParent();
    }
}

std::vector<std::string> Gallery::checkWayOut(const std::string& path) {
    const std::string viewPath = viewPathOf(path);
    if (!view_ || kScenes.contains(viewPath) || kLedOutBySteps.contains(viewPath)) return {};
    if (kCloseByThemselves.contains(viewPath)) {
        if (stage_.runUntil([this] { return leftScreen(*view_); })) return {};
        return {"it does not leave the screen by itself"};
    }
    // What was open besides the view: what its taps open is taken away between tries.
    const std::vector<eng::NodePtr> before = opened();
    const auto after = kWayOutAfter.find(viewPath);
    const int ready = after == kWayOutAfter.end() ? 0 : static_cast<int>(after->second * 60);
    if (ready) stage_.settle(ready);
    Mouse mouse(stage_);
    const auto tap = [this, &mouse](eng::Vec2 at) {
        stage_.settle(kTapGuardFrames);
        mouse.press(at);
        mouse.release(at);
        stage_.settle(kAnswerFrames);
        stage_.runUntil([this] { return !view_ || leftScreen(*view_); }, kLeavingFrames);
    };
    const auto reopen = [this, &before, &path, ready]() -> eng::Node* {
        close();
        closeOpenedSince(before);
        fw::ViewBase* view = open(path);
        if (view && ready) stage_.settle(ready);
        return view;
    };
    std::vector<std::string> out = gallery::checkWayOut(*view_, eng::visibleWindow(), reopen, tap);
    closeOpenedSince(before);
    return out;
}

std::vector<std::string> Gallery::check() {
    if (!view_) return {"nothing is open"};
    if (!view_->getParent() && view_.get() != stage_.lobby() &&
        !dynamic_cast<fw::LoginScene*>(view_.get()))
        return {"the view left the screen before it was looked at"};
    eng::Node* layout = view_->getResourceNode();
    eng::Node& root = layout ? *layout : *view_;
    std::vector<std::string> out = checkScreen(root);
    if (view_.get() == stage_.lobby()) {
        // The lobby binds its entries and nothing else.
        const std::vector<std::string> names = view_->getHandlerNames();
        for (std::string& p : checkBindings(root, {names.begin(), names.end()}))
            out.push_back(std::move(p));
    }
    return out;
}

}  // namespace gallery

namespace gallery {

namespace {

void describeNode(const eng::Node& node, int depth, std::string& out) {
    const eng::Rect b = worldBox(node);
    char line[256];
    std::snprintf(line, sizeof line, "%*s%s %s (%.0f, %.0f) %.0fx%.0f opacity %d%s\n", depth * 2,
                  "", std::string(node.getDescription()).c_str(), node.getName().c_str(),
                  b.getMinX(), b.getMinY(), b.size.width, b.size.height, node.getDisplayedOpacity(),
                  node.isVisible() ? "" : " hidden");
    out += line;
    for (const eng::NodePtr& c : node.getChildren()) describeNode(*c, depth + 1, out);
}

}  // namespace

std::string Gallery::describe() const {
    std::string out;
    if (view_) describeNode(*view_, 0, out);
    return out;
}

}  // namespace gallery
