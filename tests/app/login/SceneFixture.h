// The login scene on a fresh frame: the writable "up/" folder first on the search list (as
// the entry sets it), a stand-in lobby scene, and helpers to open the scene and read it.
#pragma once

#include "LoginFixture.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/popui/popPrivacyLayer.h"
#include "app/login/LoginFrame.h"
#include "app/login/LoginScene.h"
#include "app/manager/LocalSettings.h"
#include "app/tools/MessageBox.h"
#include "engine/base/FileUtils.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"

namespace logintest {

// Resets LoginFrame before and after a test, because its state is shared by the process and would
// leak from one test into the next.
class SceneFixture : public LoginFixture {
  protected:
    SceneFixture() {
        fw::LoginFrame::resetForTests();
        env.files().setSearchPaths({env.writable() + "up/", "res/"});
        // The registry may already hold this path, so the view is added when the lookup finds
        // none.
        if (!fw::ViewRegistry::find(kLobby)) {
            fw::ViewRegistry::add(kLobby,
                                  [](const std::string& n, const std::string& p,
                                     const fw::EventArgs& a) -> fw::ViewPtr {
                                      return fw::ViewBase::make<fw::ViewBase>(n, p, a);
                                  });
        }
    }
    ~SceneFixture() override { fw::LoginFrame::resetForTests(); }

    static constexpr const char* kLobby = "app.lobby.LobbyScene";

    fw::LoginScene* open() {
        // The view pointer held here ends with the function, so the returned raw pointer lives as
        // long as the scene stays running. It is null if the view has another type.
        auto view = fw::G::app().run(fw::LoginScene::kPath);
        run(2);
        return dynamic_cast<fw::LoginScene*>(view.get());
    }
    void tick(bool on) { fw::G::LocalData().setIsReadUserInfo(on); }
    void writeAccount(const Json& record) {
        // The folder has to exist before the write. Being first on the search list, it wins over a
        // file of the same name in res/.
        env.files().createDirectory(env.writable() + "up");
        env.files().writeStringToFile(eng::json::dump(record), env.writable() + "up/account.json");
    }
    // Gives the first direct child of type V, without looking deeper, and null for a null parent
    // or no match.
    template <class V>
    static V* childOf(eng::Node* parent) {
        if (!parent) return nullptr;
        for (const auto& c : parent->getChildren()) {
            if (auto* v = dynamic_cast<V*>(c.get())) return v;
        }
        return nullptr;
    }
    static std::string boxText() {
        auto* box = fw::MessageBox::current();
        // An empty text means that no box is open, or that its text is empty.
        return box ? box->text() : std::string();
    }
    bool lobbyRuns() {
        auto* scene = env.director().getRunningScene();
        // The view name is the last part of kLobby, without the package path.
        return scene && childOf<fw::ViewBase>(scene) &&
               childOf<fw::ViewBase>(scene)->getViewName() == "LobbyScene";
    }
};

}  // namespace logintest
