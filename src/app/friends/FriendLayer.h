// The friends popup: three tabs (the friend list with one stranger row, the visits other
// players paid to the player's farm, the messages they left there), from which the player
// deletes a friend, visits a farm, sends a friend a gift, adds friends, opens the invitation
// poster and the details of a visit or a message. Its data come from FriendDataMgr; a visit
// is asked of the farm-visit manager and locks further visits until it failed or ended.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Json.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class FriendDataMgr;

class FriendLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FriendLayer";
    static constexpr const char* kLayout = "popup/haoyou/FriendLayer.csb";
    static constexpr const char* kAddPath = "app.lobby.popui.FriendAddLayer";
    static constexpr const char* kGiftPath = "app.lobby.popui.SongLiLayer";
    static constexpr const char* kDetailsPath = "app.lobby.popui.FriendDynamicDetailsLayer";
    static constexpr const char* kInvitePath = "app.lobby.popui.InviteFriendLayer";
    static constexpr float kFirstRequestDelay = 0.2f;
    static constexpr float kRowHeight = 87, kDayRowHeight = 140, kFirstDayRowHeight = 130;
    static constexpr float kMessageRowHeight = 94;
    static constexpr double kNameWidth = 6;
    static constexpr std::size_t kFriendLimit = 101, kVisitLimit = 50;

    enum class MenuType { Null = 0, FriendList = 1, FriendDynamic = 2, MessageDynamic = 3 };

    // What a visit goes through: the farm-visit manager, which answers with
    // "enterFOrchardFaild" or, once the visit screen has left, "deleteFOrchard"; false when
    // no visit could be asked for.
    struct Links {
        std::function<bool(std::int64_t uid)> visit;
        static Links ofFrame();
    };

    FriendLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "FriendLayer"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    void selectMenu(MenuType type);
    void onBtnClose();
    void onBtnAddFriend();
    void onBtnInviteFriend();
    void onBtnDelect(std::int64_t uid);
    void onBtnVisit(std::int64_t uid);
    void onBtnGift(std::int64_t uid);
    void onBtnDetails(const eng::Json& entry, bool message);
    // The friend count as shown: "当前伙伴数:" n "/100", below 0 as 0.
    static std::string countText(int count);
    // The rounding of the next-page rule: n up to a multiple of `step` (n itself when 1).
    static std::size_t roundUp(std::size_t n, std::size_t step);

    MenuType menu() const { return menu_; }
    bool visitLocked() const { return isTouchBtnVisit_; }
    const eng::Json& friends() const { return friends_; }
    const eng::Json& visits() const { return visits_; }
    const eng::Json& messages() const { return messages_; }
    eng::TableView* table(MenuType type) const;
    Links& links() { return links_; }

  private:
    void listen();
    void onFriendList(bool isReset);
    void onDynamicList(bool isReset);
    void onMessageList();
    void redrawFriends();
    void redrawVisits();
    void redrawCount();
    void refreshAddRedDot();
    void refreshVisitRedDot();
    // A list update: the manager's list taken whole, the rows it added counted.
    void takeList(eng::Json& mine, const eng::Json& theirs, bool isReset, bool& firstPage,
                  std::size_t& added);
    void keepInView(eng::TableView* table, eng::Vec2 offset, float added);
    void fillFriend(eng::TableViewCell& cell, std::size_t index);
    void fillVisit(eng::TableViewCell& cell, std::size_t index);
    void fillMessage(eng::TableViewCell& cell, std::size_t index);
    void showWaiting(bool shown);
    eng::Node* part(const char* path) const;
    float dayRowHeight(const eng::Json& list, std::size_t index, float plain) const;
    FriendDataMgr& mgr() const;

    MenuType menu_ = MenuType::Null;
    eng::Json friends_ = eng::Json::array();
    eng::Json visits_ = eng::Json::array();
    eng::Json messages_ = eng::Json::array();
    std::size_t newAddFriendNum_ = 0, newAddDynamicNum_ = 0;
    bool isInitReqFriend_ = true, isInitReqDynamic_ = true;
    bool friendsAsked_ = false, visitsAsked_ = false;
    bool isTouchBtnVisit_ = false;
    eng::NodePtr friendTpl_, visitTpl_, messageTpl_;
    eng::TableViewPtr friendTable_, visitTable_, messageTable_;
    Links links_ = Links::ofFrame();
};

}  // namespace fw
