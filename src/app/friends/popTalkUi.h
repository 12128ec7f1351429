// The popup in which a visitor leaves a message at the farm being visited: a canned
// message from a list, a face from a grid or a typed text, sent with
// friends.action_leave_message. On success the message joins the visit's scroller at once
// ("InserrtMsgData") and the popup closes. Leaving a message needs the player's level 5.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/manager/ServerLinks.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/ViewBase.h"

namespace fw {

namespace tools {
class ShelterLayer;
}

class popTalkUi : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popTalkUi";
    static constexpr const char* kLayout = "popup/TalkMsg/Node.csb";
    static constexpr const char* kGroup = "friends";
    static constexpr int kLevelNeeded = 5;
    static constexpr int kMaxChars = 50;
    static constexpr float kTapSlop = 30.f;
    static constexpr double kCannedGap = 1.0;
    static constexpr int kFacesPerRow = 4;
    static constexpr const char* kPlaceholder = "请输入信息";
    static constexpr int kCannedCount = 15;
    static const char* const kCanned[kCannedCount];

    popTalkUi(std::string name, std::string path);
    std::string_view getDescription() const override { return "popTalkUi"; }
    // Arguments: the farm owner's user id (std::int64_t), the visit's scroller (not used).
    void onCreate(const EventArgs& args) override;
    void onExitTransitionStart() override;

    void onClickSelect(int tab);
    void onClickEdit();
    void onClickSendMsg();
    void onClickNotice();
    // A counted tap on canned message i (1..15) or on face n (1..20).
    void tapCanned(int index);
    void tapFace(int face);
    // Sends a text (the level check first); one send at a time.
    void send(const std::string& text);

    std::int64_t target() const { return target_; }
    bool sending() const { return sending_; }
    int selectedTab() const { return tab_; }
    eng::ListView* cannedList() const { return lists_[0].get(); }
    eng::ListView* faceGrid() const { return lists_[1].get(); }
    eng::EditBox* input() const { return input_.get(); }
    // The text the edit area shows (the placeholder when empty).
    std::string shownText() const;
    void setSend(links::SendFn send) { send_ = std::move(send); }

  private:
    void buildLists();
    void fillCanned(const eng::NodePtr& tpl);
    void fillFaces(const eng::NodePtr& tpl);
    void onRowTouch(eng::Widget* row, eng::Widget::TouchEventType phase,
                    const std::function<void()>& counted);
    void onInputEvent(const std::string& event, eng::EditBox& box);
    void showText(const std::string& text, bool editing);
    void blink(bool on);

    std::int64_t target_ = 0;
    bool sending_ = false;
    bool editing_ = false;
    std::optional<double> lastCanned_;
    int tab_ = 1;
    std::shared_ptr<eng::ListView> lists_[2];
    eng::EditBoxPtr input_;
    std::shared_ptr<eng::Text> cursor_;
    std::shared_ptr<tools::ShelterLayer> blocker_;
    eng::Vec2 panelRest_;
    links::SendFn send_;
};

}  // namespace fw
