// The request to rate the app in the App Store: on iOS only, once per player on a device
// (the mark is kept before the request shows). Its buttons take it away at once.
#pragma once

#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class AppStoreScoreUi : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.AppStoreScoreUi";
    static constexpr const char* kLayout = "popup/notice/AppStoreScoreUi.csb";
    static constexpr int kDepth = 9999;

    // Shows the request over the running scene when it is due; gives it, or nothing.
    static ViewPtr PopUi();

    AppStoreScoreUi(std::string name, std::string path);
    std::string_view getDescription() const override { return "AppStoreScoreUi"; }
    void onCreate(const EventArgs& args) override;

    void onRate();
    void onClose();
};

}  // namespace fw
