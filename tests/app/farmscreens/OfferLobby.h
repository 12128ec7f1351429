// The real lobby beside the screens under test, so that their offer requests reach the
// lobby's own handlers; and the offer popups' paths put in a chosen state for the test: a
// popup that cannot be made, or one that answers its opener as soon as it is made. The
// registry is given back as it was when the helper goes.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "config/NetConfig.h"
#include "engine/scene/Scene.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"

namespace fwtest {

class OfferLobby {
  public:
    explicit OfferLobby(eng::Scene& scene) {
        // No guide and no daily check while it is made.
        fw::G::NetConfig().AppStoreReview = true;
        lobby = fw::G::app().createView(fw::NewLobbyScene::kPath);
        fw::G::NetConfig().AppStoreReview = false;
        scene.addChild(lobby);
    }
    ~OfferLobby() {
        for (const auto& [path, factory] : saved_) fw::ViewRegistry::add(path, factory);
    }
    OfferLobby(const OfferLobby&) = delete;
    OfferLobby& operator=(const OfferLobby&) = delete;

    // The popup of the path is made as the registry had it.
    void restore(const std::string& path) {
        auto it = saved_.find(path);
        if (it != saved_.end()) fw::ViewRegistry::add(path, it->second);
    }
    // The popup of the path cannot be made.
    void cannotMake(const std::string& path) { put(path, nullptr); }
    // The popup of the path hands its creation arguments to `answer` and opens empty.
    void answersAtOnce(const std::string& path, std::function<void(const fw::EventArgs&)> answer) {
        put(path, [answer](const std::string& name, const std::string& p, const fw::EventArgs& a) {
            answer(a);
            return fw::ViewBase::make<fw::ViewBase>(name, p, a);
        });
    }

    fw::ViewPtr lobby;

  private:
    void put(const std::string& path, fw::ViewFactory factory) {
        if (!saved_.count(path)) {
            const fw::ViewFactory* old = fw::ViewRegistry::find(path);
            saved_[path] = old ? *old : fw::ViewFactory();
        }
        fw::ViewRegistry::add(path, std::move(factory));
    }
    std::map<std::string, fw::ViewFactory> saved_;
};

}  // namespace fwtest
