// The balloons, the treasure chest and the lucky wheel as the player meets them in the
// lobby over loopback.
#pragma once

#include "../minigames/MiniGameFixture.h"
#include "app/lobby/popui/CongratulationsView.h"

namespace minigametest {

class LuckGamesFixture : public MiniGameFixture {
  protected:
    // The first view of that kind anywhere under the lobby.
    template <class V>
    static V* anywhere() {
        return find<V>(lobby());
    }
    // Until the reward popup is up somewhere under the lobby, within six seconds of the
    // game (the stand-in's answer is read before the clock moves).
    fw::CongratulationsView* rewardPopup() {
        for (int i = 0; i < 60 && !anywhere<fw::CongratulationsView>(); ++i) advance(0.1f);
        return anywhere<fw::CongratulationsView>();
    }
    // Closes the reward popup once its close guard has passed, and lets the award fly.
    void closeReward(fw::CongratulationsView* popup) {
        advance(3.5f);
        popup->onClose(nullptr);
        advance(3);
    }
    int toasts(const std::string& text) {
        int n = 0;
        for (const auto& t : fwtest::toastTexts()) n += t == text;
        return n;
    }
};

}  // namespace minigametest
