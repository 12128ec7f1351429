// The announcement: the formal announcement of its layout (the test one stays hidden), a
// close button and a link to the customer-service chat page.
#pragma once

#include <functional>
#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class PopGongGaoUi : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.PopGongGaoUi";
    static constexpr const char* kLayout = "popup/notice/PopGongGaoUi.csb";

    PopGongGaoUi(std::string name, std::string path);
    std::string_view getDescription() const override { return "PopGongGaoUi"; }
    // Argument: the page index (0 when none), not used further.
    void onCreate(const EventArgs& args) override;

    int getPageCount() const { return 1; }
    void setClickCloseCallFunc(std::function<void()> callback) { onClosed_ = std::move(callback); }
    void onClose();
    void onClickService();

  private:
    std::function<void()> onClosed_;
};

}  // namespace fw
