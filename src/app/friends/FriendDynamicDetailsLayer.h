// What one visitor did on the player's farm, or one message left there, behind the details
// button of a row of the friends screen. From it the player visits the visitor's or the
// writer's farm.
#pragma once

#include <array>
#include <string>

#include "engine/base/Json.h"
#include "engine/ui/ListView.h"
#include "mvc/ViewBase.h"

namespace fw {

class RichTextFormat;

class FriendDynamicDetailsLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FriendDynamicDetailsLayer";
    static constexpr const char* kLayout = "popup/haoyou/FriendDynamicDetailsLayer.csb";
    static constexpr const char* kHeadMask = "common/box/head_da.png";
    static constexpr float kAskDelay = 0.2f;
    static constexpr int kZoneOffset = 8 * 3600;

    // The deeds of a visitor, kinds 1 to 7 (6, stealing everything at once, shows as 1).
    enum DetailsType { Type_1 = 1, Type_2, Type_3, Type_4, Type_5, Type_6, Type_7 };
    static const std::array<const char*, 7> DetailsConfig;

    FriendDynamicDetailsLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "FriendDynamicDetailsLayer"; }
    // Arguments: the entry of the row (Json) and whether it is a message (bool).
    void onCreate(const EventArgs& args) override;

    void onBtnGoLook();
    // Fills the list from the deeds that arrived.
    void showDetails();

    // The detail text of a deed, and its value text ("" when it has none).
    static std::string detailText(int action, std::int64_t num);
    static std::string valueText(int action, std::int64_t num);
    // "hh:mm:ss" of a server time, in China time.
    static std::string clockText(std::int64_t tm);

    bool isTouchBtnVisit() const { return isTouchBtnVisit_; }
    eng::ListView* list() const;
    RichTextFormat* message() const { return msg_.get(); }

  private:
    void buildHead();
    void buildMessage();
    eng::NodePtr detailRow(const eng::Json& deed) const;

    eng::Json entry_ = eng::Json::object();
    bool isMessage_ = false;
    bool isTouchBtnVisit_ = false;
    eng::NodePtr rowTemplate_;
    std::shared_ptr<RichTextFormat> msg_;
};

}  // namespace fw
