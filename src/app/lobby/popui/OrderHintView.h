// The result of a claimed order: the level finished and its award. Made with (finished
// level, award, closed), `closed` running once when either button closes it.
#pragma once

#include <functional>

#include "app/lobby/popui/FarmPopup.h"

namespace fw {

class OrderHintView : public FarmPopup {
  public:
    static constexpr const char* kPath = "app.lobby.popui.OrderHintView";
    static constexpr const char* kLayout = "popup/orderTask/orderHintView.csb";
    static constexpr const char* kFirstOrderVoice = "sound/voice5.mp3";

    OrderHintView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;

    void onSure() { finish(true); }
    void onClose() { finish(std::nullopt); }

  private:
    void finish(std::optional<bool> sure);

    std::function<void()> closed_;
};

}  // namespace fw
