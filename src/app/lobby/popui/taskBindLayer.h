// The phone binding popup of the seven-day task: binds a number, or changes the bound one
// when made with an argument, over the socket (`new_task.bind_phone`). The number is typed
// into a hidden edit box and mirrored on a label with a blinking cursor; a transparent
// shield takes the taps beside the keyboard while editing. Success emits
// "changePhoneState" with the change type (1 bound, 2 changed).
#pragma once

#include "mvc/ViewBase.h"

namespace eng {
class EditBox;
class Label;
class Text;
}  // namespace eng

namespace fw {

namespace tools {
class ShelterLayer;
}

class taskBindLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.taskBindLayer";
    static constexpr const char* kLayout = "popup/newSevenTask/bindding.csb";
    static constexpr const char* kChangeHint = "输入要换绑的手机号码";
    static constexpr const char* kBindHint = "输入要绑定的手机号码";
    static constexpr const char* kChangeButton = "popup/newSevenTask/btn_2bd2.png";
    static constexpr int kMaxLength = 11;
    static constexpr int kShieldDepth = 99;

    taskBindLayer(std::string name, std::string path);
    // With an argument (any value): change mode.
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void onClickEdit();
    void onClickBind();
    void onClickclose();
    void onEditEvent(const std::string& event);

    bool isChange() const { return change_; }
    const std::string& hint() const;
    eng::EditBox* editBox() const { return box_.get(); }
    eng::Text* label() const { return msg_; }
    eng::Label* cursor() const { return cursor_.get(); }
    tools::ShelterLayer* shield() const { return shield_.get(); }
    bool sending() const { return sendState_; }

  private:
    // The bound number of the seven-day record, 0 when none.
    static double boundNumber();
    void showText();
    void placeCursor();

    bool change_ = false;
    bool sendState_ = false;
    bool editing_ = false;
    std::shared_ptr<eng::EditBox> box_;
    std::shared_ptr<eng::Label> cursor_;
    std::shared_ptr<tools::ShelterLayer> shield_;
    eng::Widget* area_ = nullptr;
    eng::Text* msg_ = nullptr;
};

}  // namespace fw
