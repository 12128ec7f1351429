// The game object: the registry of the 24 data managers, created in the order of the
// FileLoader list and reached by their names; the background hook list `onback`; and the
// switch between the login side and the lobby side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class LobbyFrame;

class MainGame {
  public:
    static constexpr const char* kLobbyScenePath = "app.lobby.LobbyScene";

    // One registered manager.
    struct Manager {
        std::string_view moduleName;
        std::string_view fileName;
        std::shared_ptr<void> instance;
        std::function<void()> reset;  // empty for managers without reset
    };

    // Makes the hook list, then every manager in list order.
    MainGame();
    ~MainGame();
    MainGame(const MainGame&) = delete;
    MainGame& operator=(const MainGame&) = delete;

    // The background hook list: run in order when the app goes to the background. Managers
    // append their saves while they are created.
    std::vector<std::function<void()>> onback;
    // True from onLogin to onLoginOut.
    bool isLobby = false;
    // The lobby tick, alive from login to logout.
    std::unique_ptr<LobbyFrame> lobbyFrame;

    // The managers, position for position with the FileLoader list.
    const std::vector<Manager>& dataMgr() const { return dataMgr_; }
    // The manager of that global name, or nullptr.
    const Manager* find(std::string_view moduleName) const;
    // The one instance of a manager type (found by its kName).
    template <class M>
    M& get() const {
        const Manager* m = find(M::kName);
        if (!m) throw std::logic_error(std::string("no data manager ") + M::kName);
        return *static_cast<M*>(m->instance.get());
    }

    // Enters the lobby side: a new lobby frame, then the lobby scene.
    void onLogin();
    // Leaves the lobby side; with `state` true the caller takes over the screen (no login
    // scene is run).
    void onLoginOut(bool state = false);
    // Resets every manager that has a reset, in registry order.
    void clear();

  private:
    template <class M>
    void registerManager(std::size_t index);
    template <class... M>
    void registerAll();
    void addExitHook(std::function<void()> hook);

    std::vector<Manager> dataMgr_;
    std::vector<std::uint64_t> exitHooks_;
    bool built_ = false;
};

}  // namespace fw
