/*
 * Builds the data managers and moves the game between login and lobby. The constructor walks a
 * list of types in step with the FileLoader rows and puts a slot for each into dataMgr_, which
 * find and clear then read. Two managers also leave save hooks, in onback and with the host, that
 * hold raw pointers into the registry; teardown therefore drops the hooks before the managers.
 */
#include "app/models/MainGame.h"

#include <type_traits>

#include "G.h"
#include "Log.h"
#include "app/friends/BagDataMgr.h"
#include "app/friends/DogDataMgr.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/lobby/LobbyFrame.h"
#include "app/manager/AdsTools.h"
#include "app/manager/AnimalDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/EggDataMgr.h"
#include "app/manager/FishDataMgr.h"
#include "app/manager/FoodDataMgr.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/GreensDataMgr.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/LevelAwardMgr.h"
#include "app/manager/LuckBalloonDataMgr.h"
#include "app/manager/LuckEggsDataMgr.h"
#include "app/manager/MailDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/manager/NewcomerMgr.h"
#include "app/manager/OrderDataMgr.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PlayerInfoManager.h"
#include "app/manager/PropDataMgr.h"
#include "app/manager/RankDataMgr.h"
#include "app/manager/ShareBonusDataMgr.h"
#include "app/manager/StoveDataMgr.h"
#include "app/manager/TaskDataMgr.h"
#include "app/manager/TreasureChestMgr.h"
#include "app/manager/WareDataMgr.h"
#include "app/manager/WorkDataMgr.h"
#include "app/models/FileLoader.h"
#include "app/network/NetClient.h"
#include "app/widgets/SoundMng.h"
#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "mvc/AppBase.h"

namespace fw {

// A name mismatch throws before the manager is made. The slot is added only after construction, so
// a manager's constructor can find the managers before it but not itself.
template <class M>
void MainGame::registerManager(std::size_t index) {
    const FileLoader::Entry& entry = FileLoader::dataMgr[index];
    if (entry.moduleName != M::kName) {
        throw std::logic_error("data manager list out of order at " +
                               std::string(entry.moduleName));
    }
    auto manager = std::make_shared<M>();
    // The hooks and the reset take a raw pointer, so ownership stays with the slot; its
    // shared_ptr<void> still destroys the object as an M.
    M* raw = manager.get();
    Manager slot{entry.moduleName, entry.fileName, manager, {}};
    // Decided at compile time: a type without a callable reset() leaves the function empty, and
    // clear skips it.
    if constexpr (requires(M & m) { m.reset(); }) slot.reset = [raw] { raw->reset(); };
    // The managers whose state outlives the app's stay in the background save it there.
    if constexpr (std::is_same_v<M, BaseDataMgr>) {
        onback.push_back([raw] { raw->save(); });
        addExitHook([raw] { raw->save(); });
    }
    if constexpr (std::is_same_v<M, GDataMgr>) {
        onback.push_back([raw] { raw->saveData(); });
        addExitHook([raw] { raw->saveData(); });
    }
    dataMgr_.push_back(std::move(slot));
}

// A fold over the comma operator runs left to right, so the first type gets index 0, the second
// index 1, and so on.
template <class... M>
void MainGame::registerAll() {
    std::size_t index = 0;
    (registerManager<M>(index++), ...);
}

MainGame::MainGame() {
    // The hook list exists before any manager, so that managers can append to it.
    onback.clear();
    registerAll<BaseDataMgr, TreasureChestMgr, TaskDataMgr, NewcomerMgr, ManorDataMgr,
                PlayerInfoManager, PersonalCenterDataMgr, EggDataMgr, RankDataMgr,
                LuckBalloonDataMgr, LuckEggsDataMgr, GDataMgr, LevelAwardMgr, ShareBonusDataMgr,
                LandDataMgr, FishDataMgr, PlantDataMgr, AnimalDataMgr, FoodDataMgr, GreensDataMgr,
                OrderDataMgr, WareDataMgr, StoveDataMgr, GuideDataMgr, MailDataMgr, PropDataMgr,
                WorkDataMgr, FriendDataMgr, BagDataMgr, FriendInteractionDataMgr, DogDataMgr>();
    // Until this is set, clear does nothing, so a call made during construction leaves the
    // half-filled registry alone.
    built_ = true;
}

// Exit hooks, lobby frame and background hooks go first, while the managers they may use still
// exist. The managers then go from last to first, so a later one can still use an earlier one in
// its destructor.
MainGame::~MainGame() {
    if (eng::Host* host = eng::Host::getInstance()) {
        for (auto id : exitHooks_) host->removeExitHook(id);
    }
    lobbyFrame.reset();
    onback.clear();
    while (!dataMgr_.empty()) dataMgr_.pop_back();
}

void MainGame::addExitHook(std::function<void()> hook) {
    if (eng::Host* host = eng::Host::getInstance())
        exitHooks_.push_back(host->addExitHook(std::move(hook)));
}

// The pointer leads into the vector, which stops growing once the constructor is done.
const MainGame::Manager* MainGame::find(std::string_view moduleName) const {
    for (const auto& m : dataMgr_) {
        if (m.moduleName == moduleName) return &m;
    }
    return nullptr;
}

void MainGame::onLogin() {
    lobbyFrame = std::make_unique<LobbyFrame>();
    G::app().run(kLobbyScenePath);
    isLobby = true;
}

// isLobby stays true until the end, so the save hooks and the login scene's start still see the
// lobby value.
void MainGame::onLoginOut(bool state) {
    tools::closeAds();
    const bool fromLobby = isLobby;
    lobbyFrame.reset();
    // The background hooks (the farm save among them) run while the socket can still
    // carry what they send; on the login side there is nothing of a player to save.
    if (fromLobby) {
        // Iterates over a copy, because a hook that changed onback would invalidate the loop.
        auto hooks = onback;
        for (auto& hook : hooks) {
            if (hook) eng::guarded("logout save", hook);
        }
    }
    G::NetClient().Close();
    if (!state) G::app().run(AppBase::kLoginScenePath);
    G::SoundMng().stopBgMusic();
    isLobby = false;
}

void MainGame::clear() {
    if (!built_) return;
    for (const auto& m : dataMgr_) {
        if (!m.reset) continue;
        log(std::string(m.moduleName) + " 管理器重置数据！");
        m.reset();
    }
}

}  // namespace fw
