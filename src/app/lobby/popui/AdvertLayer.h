// The promotion: a picture with an invite button, which leads to the lobby's invitation
// entry.
#pragma once

#include <functional>
#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class AdvertLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.AdvertLayer";
    static constexpr const char* kLayout = "popup/notice/AdvertLayer.csb";

    AdvertLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "AdvertLayer"; }
    void onCreate(const EventArgs& args) override;

    // Called once, by the first close through the close button.
    void setClickCloseCallFunc(std::function<void()> callback) { onClosed_ = std::move(callback); }
    void onClose();
    void onInvite();

  private:
    std::function<void()> onClosed_;
};

}  // namespace fw
