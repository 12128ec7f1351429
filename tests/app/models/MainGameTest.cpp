/*
 * Checks how the game object orders and resets its managers and how it moves between login and
 * lobby. Each test starts from a reset process, with a bare view registered under the lobby's
 * scene path so that logging in can show a lobby without building the real one. Logging in sets
 * the lobby flag and frame; logging out clears them and returns to the login scene unless it is
 * done for a restart. On the way out the background hooks must run before the socket closes.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/lobby/LobbyFrame.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/ManorDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "engine/base/Log.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"
#include "support/TestEnv.h"

namespace {

class Lobby : public fw::ViewBase {
  public:
    using ViewBase::ViewBase;
};

class MainGameTest : public ::testing::Test {
  protected:
    MainGameTest() {
        fw::G::resetProcessForTests();
        // The view has to be registered after the reset and before the first frame is started, so
        // that it is in place when a login asks for the lobby scene.
        fw::ViewRegistry::add(
            fw::MainGame::kLobbyScenePath,
            [](const std::string& n, const std::string& p, const fw::EventArgs& a) {
                return fw::ViewBase::make<Lobby>(n, p, a);
            });
        fw::G::startFrame();
        env.runFrames(1);
    }
    // The body of a destructor runs before the members are destroyed, so the process state is
    // reset while `env` still exists.
    ~MainGameTest() override { fw::G::resetProcessForTests(); }

    fw::MainGame& game() { return fw::G::MainGame(); }
    std::string runningView() {
        // A scene change takes effect with a frame, so one is run before the running scene is
        // read. The result is empty when the root is no `ViewBase`.
        env.runFrames(1);
        auto* view = dynamic_cast<fw::ViewBase*>(env.director().getRunningScene()->getRootView());
        return view ? view->getViewName() : std::string();
    }

    fwtest::TestEnv env;
};

TEST_F(MainGameTest, TheManagersStandInListOrderUnderTheirNames) {
    const auto& managers = game().dataMgr();
    ASSERT_EQ(managers.size(), 31u);
    EXPECT_EQ(managers.front().moduleName, "BaseDataMgr");
    EXPECT_EQ(managers.back().moduleName, "DogDataMgr");
    EXPECT_EQ(managers[4].moduleName, "ManorDataMgr");
    ASSERT_NE(game().find("OrderDataMgr"), nullptr);
    // The module name and the file name differ by one letter here, and `find` goes by the module
    // name.
    EXPECT_TRUE(game().find("OrderDataMgr")->fileName.ends_with(".OrdersDataMgr"));
    EXPECT_EQ(game().find("Nothing"), nullptr);
    EXPECT_EQ(&game().get<fw::BaseDataMgr>(), game().find("BaseDataMgr")->instance.get());
    // The two managers that save in the background: the base record's first, then the farm's.
    EXPECT_EQ(game().onback.size(), 2u);
}

TEST_F(MainGameTest, ClearResetsTheManagersWithAResetInOrder) {
    auto& manor = game().get<fw::ManorDataMgr>();
    // Both values differ from the reset state, so the checks at the end can tell whether the reset
    // reached this manager.
    manor.draw_num = 3;
    manor.baseData = eng::Json::object();
    eng::logging::Capture capture;
    game().clear();
    std::vector<std::string> resets;
    for (const auto& line : capture.lines()) {
        const auto at = line.find(" 管理器重置数据！");
        if (at == std::string::npos) continue;
        // The manager's name stands between the last tab before the marker and the marker itself.
        // A line without a tab is read from its start.
        const auto tab = line.rfind('\t', at);
        const auto from = tab == std::string::npos ? 0 : tab + 1;
        resets.push_back(line.substr(from, at - from));
    }
    // 26 of the 31 managers log a reset; the other five have none.
    ASSERT_EQ(resets.size(), 26u);
    EXPECT_EQ(resets.front(), "BaseDataMgr");
    EXPECT_EQ(resets[8], "GDataMgr");
    EXPECT_EQ(resets.back(), "DogDataMgr");
    EXPECT_TRUE(capture.contains("退出登录存数据！！！！！！！！"));
    EXPECT_EQ(manor.draw_num, 10);
    EXPECT_FALSE(manor.baseData.has_value());
}

TEST_F(MainGameTest, LoginEntersTheLobbyAndLogoutLeavesIt) {
    EXPECT_FALSE(game().isLobby);
    game().onLogin();
    EXPECT_TRUE(game().isLobby);
    EXPECT_NE(game().lobbyFrame, nullptr);
    EXPECT_EQ(runningView(), "LobbyScene");

    game().onLoginOut();
    EXPECT_FALSE(game().isLobby);
    EXPECT_EQ(game().lobbyFrame, nullptr);
    EXPECT_EQ(runningView(), "LoginScene");
}

TEST_F(MainGameTest, LogoutForARestartKeepsTheSceneAndStillClosesTheSocket) {
    game().onLogin();
    EXPECT_EQ(runningView(), "LobbyScene");
    game().onLoginOut(true);
    EXPECT_EQ(runningView(), "LobbyScene");
    EXPECT_FALSE(game().isLobby);
    EXPECT_EQ(fw::G::NetClient().getLogin(), nullptr);
}

TEST_F(MainGameTest, LogoutSavesInTheBackgroundHooksWhileTheSocketIsStillOpen) {
    // What a hook sends is failed by the socket's close when the hook ran before it, and
    // would stay waiting for a login when it ran after.
    std::optional<int> reply;
    // -1 stands for a reply without a socket code, which keeps it apart from the 0 expected of a
    // closed socket.
    game().onback.push_back([&] {
        fw::G::NetClient().SendData("auth", "login", eng::Json::object(),
                                    [&](const fw::NetReply& r) { reply = r.socket.value_or(-1); });
    });
    game().onLoginOut(true);  // from the login side: nothing of a player to save
    // No login came before this logout, so the hook was not run and nothing was queued.
    EXPECT_FALSE(reply.has_value());
    EXPECT_EQ(fw::G::NetClient().cachedCount(), 0u);

    game().onLogin();
    game().onLoginOut(true);
    ASSERT_TRUE(reply.has_value());
    // The request was sent while the socket was open and then failed by its close, and nothing is
    // left in the queue for the next login.
    EXPECT_EQ(*reply, 0);
    EXPECT_EQ(fw::G::NetClient().cachedCount(), 0u);
}

}  // namespace
