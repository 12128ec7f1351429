// The player's own inviter (the superior): avatar, name and level; the layout's own
// placeholder while none is known.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class InvitationCode : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.InvitationCode";
    static constexpr const char* kLayout = "zhuangyuan/popup/InvitationCode.csb";

    InvitationCode(std::string name, std::string path);
    std::string_view getDescription() const override { return "InvitationCode"; }
    void onCreate(const EventArgs& args) override;
};

}  // namespace fw
