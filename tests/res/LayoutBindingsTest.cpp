// Every registered view against its layout file: a callback the layout names must have a
// handler of that name (else a tap on the widget does nothing), and a handler the view
// binds by name must be named by its layout, unless the code calls it by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "mvc/ViewRegistry.h"
#include "support/FrameFixture.h"

namespace {

// Handlers the code calls by name (callEventFunc) rather than a layout.
const std::map<std::string, std::set<std::string>> kCalledByCode = {
    // The lobby's event handlers drive the farm view (LobbyEvent).
    {"app.gameCenter.GameView",
     {"updateLandCD", "updateAniCD", "updateFishCD", "allSpeed", "aniAllSpeed", "refreshLock"}},
    // The surprise red envelope opens after a harvest, by the lobby's own rule.
    {"app.lobby.LobbyScene", {"onsurprised"}},
    // The lobby tells the reward popup whether a video was watched.
    {"app.lobby.popui.CongratulationsView", {"setInfo"}},
};

// The base's own handler, there for any layout that wants it.
constexpr const char* kBaseHandler = "closeView";

void collectCallbacks(const eng::Node& node, std::set<std::string>& out) {
    if (const auto* w = dynamic_cast<const eng::Widget*>(&node)) {
        if (!w->getCallbackName().empty()) out.insert(w->getCallbackName());
    }
    for (const eng::NodePtr& c : node.getChildren()) collectCallbacks(*c, out);
}

class LayoutBindings : public fwtest::FrameFixture {
  protected:
    LayoutBindings() : FrameFixture("res/") {}
};

TEST_F(LayoutBindings, EveryCallbackOfAViewsLayoutHasItsHandlerAndEveryHandlerIsCalled) {
    int checked = 0;
    for (const std::string& path : fw::ViewRegistry::paths()) {
        fw::ViewPtr view;
        ASSERT_NO_THROW(view = fw::G::app().createView(path)) << path;
        const std::string& file = view->getResourceFile();
        if (file.empty()) continue;
        std::set<std::string> callbacks;
        collectCallbacks(*eng::LayoutLoader::createNode(file), callbacks);
        const std::vector<std::string> names = view->getHandlerNames();
        const std::set<std::string> handlers(names.begin(), names.end());
        for (const std::string& cb : callbacks) {
            EXPECT_TRUE(handlers.count(cb))
                << file << " calls \"" << cb << "\", which " << path << " does not handle";
        }
        auto byCode = kCalledByCode.find(path);
        for (const std::string& h : handlers) {
            const bool called = callbacks.count(h) || h == kBaseHandler ||
                                (byCode != kCalledByCode.end() && byCode->second.count(h));
            EXPECT_TRUE(called) << path << " handles \"" << h << "\", which " << file
                                << " never calls";
        }
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

// The lobby's entries, one handler each (the long-task bar binds its one handler on both of
// its buttons). The surprise envelope is opened by the farm's chance, not by a widget.
const std::set<std::string> kLobbyEntries = {
    "onPiggyBank", "onInviteFriends", "onDailyClock", "onFarmersHospital", "onDailyTask",
    "onRed",       "onGoldCoin",      "onUserInfo",   "onGetCqrw",         "onCK",
    "onSydd",      "onsurprised"};

TEST_F(LayoutBindings, TheLobbyOffersExactlyItsEntries) {
    fw::ViewPtr lobby = fw::G::app().createView("app.lobby.LobbyScene");
    std::set<std::string> callbacks;
    collectCallbacks(*eng::LayoutLoader::createNode(lobby->getResourceFile()), callbacks);
    const std::vector<std::string> names = lobby->getHandlerNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), kLobbyEntries);
    std::set<std::string> bound = kLobbyEntries;
    bound.erase("onsurprised");
    EXPECT_EQ(callbacks, bound) << "the lobby's widgets bind its entries, and nothing else";
}

}  // namespace
