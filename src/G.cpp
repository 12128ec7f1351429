#include "G.h"

#include <stdexcept>

#include "app/data/Device.h"
#include "app/data/DeviceSave.h"
#include "app/language/HintWords.h"
#include "app/manager/AdsGlobals.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/MarqueeLines.h"
#include "app/manager/SystemNoticeStore.h"
#include "app/models/MainGame.h"
#include "app/network/ChannelApply.h"
#include "app/network/DeviceIdentity.h"
#include "app/network/HttpNetwork.h"
#include "app/network/MsgCenter.h"
#include "app/network/NetClient.h"
#include "app/network/WebGlobals.h"
#include "app/public/Enumerations.h"
#include "app/tools/BadWords.h"
#include "app/widgets/SoundMng.h"
#include "config/NetConfig.h"
#include "config/WeChatTable.h"
#include "engine/scene/Director.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

// A toast shown at once could land on a scene that is about to be replaced.
constexpr float kUnsavedToastDelay = 0.5f;
const int kUnsavedToastTarget = 0;

// Tells the player once a run that this device keeps no progress (a full disk, a data
// folder that cannot be written): a toast on the screen on show a moment later.
void tellUnsavedProgress(LocalSettings& settings) {
    settings.setUnsavedNotice([] {
        eng::Director* d = eng::Director::peekInstance();
        if (!d) return false;
        d->getScheduler().scheduleOnce(
            [](float) {
                if (G::hasApp()) G::app().showFadeOnTop(HintWords::kProgressNotSaved);
            },
            &kUnsavedToastTarget, kUnsavedToastDelay, "unsavedProgress");
        return true;
    });
}

}  // namespace

Process::Process()
    : netConfig(std::make_unique<fw::NetConfig>()), wechat(std::make_unique<WeChatTable>()) {}
Process::~Process() = default;
Frame::Frame() = default;

Frame::~Frame() {
    // Reverse order of creation.
    app.reset();
    mainGame.reset();
    netClient.reset();
    soundMng.reset();
}

namespace G {

namespace {

std::unique_ptr<Process>& processSlot() {
    static auto p = std::make_unique<Process>();
    return p;
}

std::unique_ptr<Frame>& frameSlot() {
    static std::unique_ptr<Frame> f;
    return f;
}

}  // namespace

fw::Process& process() {
    return *processSlot();
}

fw::Frame& frame() {
    if (!frameSlot()) throw std::logic_error("the game frame has not been started");
    return *frameSlot();
}

bool hasFrame() {
    return static_cast<bool>(frameSlot());
}

void startFrame(FrameStart how) {
    dropFrame();
    // The modules of the previous load go with it (requests in flight keep theirs).
    process().httpNetwork.reset();
    process().channelApply.reset();
    process().msgCenter.reset();
    if (process().web) process().web->reloadModules();
    if (process().ads) process().ads->reloadModules();
    MsgCenter();  // the legacy pump is set up with the frame (and never started)
    frameSlot() = std::make_unique<Frame>();
    Frame& f = *frameSlot();
    f.soundMng = std::make_unique<fw::SoundMng>();
    if (!process().localData) process().localData = LocalSettings::create();
    defineEnumerations();
    tools::loadLexicon();  // a list replaced by the hot update is in force from here on
    f.netClient = std::make_unique<fw::NetClient>();
    DeviceIdentity::install(*f.netClient);
    f.mainGame = std::make_unique<fw::MainGame>();
    f.app = std::make_unique<AppBase>();
    if (auto* host = eng::Host::getInstance()) host->setApplication(f.app.get());
    tellUnsavedProgress(*process().localData);
    if (how == FrameStart::OpenLoginScene) {
        f.app->onCreate();
    } else {
        f.app->installSearchPaths();
    }
}

void dropFrame() {
    if (!frameSlot()) return;
    if (auto* host = eng::Host::getInstance()) host->setApplication(nullptr);
    frameSlot().reset();
}

fw::AppBase& app() {
    return *frame().app;
}
bool hasApp() {
    return hasFrame() && frame().app;
}
fw::MainGame& MainGame() {
    return *frame().mainGame;
}
fw::NetClient& NetClient() {
    return *frame().netClient;
}
fw::SoundMng& SoundMng() {
    return *frame().soundMng;
}
fw::LocalSettings& LocalData() {
    return *process().localData;
}
bool hasLocalData() {
    return static_cast<bool>(process().localData);
}
fw::NetConfig& NetConfig() {
    return *process().netConfig;
}

fw::BaseDataMgr& BaseDataMgr() {
    return MainGame().get<fw::BaseDataMgr>();
}

fw::WebGlobals& WebGlobals() {
    auto& web = process().web;
    if (!web) web = std::make_unique<fw::WebGlobals>();
    return *web;
}

fw::AdsGlobals& AdsGlobals() {
    auto& ads = process().ads;
    if (!ads) ads = std::make_unique<fw::AdsGlobals>();
    return *ads;
}

fw::HttpNetwork& HttpNetwork() {
    auto& module = process().httpNetwork;
    if (!module) module = std::make_shared<fw::HttpNetwork>();
    return *module;
}

fw::ChannelApply& ChannelApply() {
    auto& module = process().channelApply;
    if (!module) module = fw::ChannelApply::create();
    return *module;
}

fw::MsgCenter& MsgCenter() {
    auto& module = process().msgCenter;
    if (!module) module = std::make_shared<fw::MsgCenter>();
    return *module;
}

void resetProcessForTests() {
    dropFrame();
    processSlot() = std::make_unique<Process>();
}

}  // namespace G
}  // namespace fw
