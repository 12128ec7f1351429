// The share prompt shown once the invitation poster is in the album: both share buttons
// open the WeChat app (which reports nothing back) and the prompt goes at once, as its
// close button takes it away.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "mvc/ViewBase.h"

namespace fw {

class ShareUi : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.ShareUi";
    static constexpr const char* kLayout = "popup/notice/ShareUi.csb";
    static constexpr int kDepth = 9999;
    // How far above the screen's centre the prompt stands by default.
    static constexpr float kRaise = 100;

    // Makes the prompt and shows it in `root` (the running scene when none) at `pos` (the
    // screen's centre raised by kRaise when none), at kDepth. Gives the prompt.
    static ViewPtr PopUi(eng::Node* root = nullptr, std::optional<eng::Vec2> pos = std::nullopt);

    ShareUi(std::string name, std::string path);
    std::string_view getDescription() const override { return "ShareUi"; }
    void onCreate(const EventArgs& args) override;

    void onShare();
    void onClose();
};

}  // namespace fw
