// The popup announcing a newly unlocked page of the fruits book: the kind's name, picture
// and reward; its claim button opens the book in the popup node, its close button runs the
// opener's callback. The close button is hidden the first time a player sees the popup.
// Created with (popup node, new-kind flag, kind id, close callback).
#pragma once

#include <functional>
#include <memory>

#include "mvc/ViewBase.h"

namespace fw {

class FruitsBookUnlockLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FruitsBookUnlockLayer";
    static constexpr const char* kLayout = "popup/tujian/FruitsBookUnlockLayer.csb";
    static constexpr int kBookDepth = 999;
    using CloseCallback = std::function<void()>;

    FruitsBookUnlockLayer(std::string name, std::string path);
    // Arguments: popup node (eng::NodePtr), new-kind flag, kind id, CloseCallback.
    void onCreate(const EventArgs& args) override;

    void onBtnGet();
    void onBtnClose();

  private:
    std::weak_ptr<eng::Node> popupNode_;
    CloseCallback onClose_;
};

}  // namespace fw
