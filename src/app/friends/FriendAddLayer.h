// Adding friends: the search for a player by id, recommended players to ask (swapped for
// others every five seconds at most), and the friend requests received, answered one by one
// or all at once. A search that finds somebody opens the search result above this popup.
#pragma once

#include <cstdint>

#include "engine/base/Json.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class FriendDataMgr;

class FriendAddLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FriendAddLayer";
    static constexpr const char* kLayout = "popup/haoyou/FriendAddLayer.csb";
    static constexpr const char* kSearchPath = "app.lobby.popui.FriendSreachLayer";
    static constexpr const char* kPlaceholder = "输入玩家ID";
    static constexpr int kSwapSeconds = 5;
    static constexpr float kRowHeight = 87;
    static constexpr double kNameWidth = 6;
    static constexpr std::size_t kApplyLimit = 50;

    FriendAddLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "FriendAddLayer"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onExitTransitionStart() override;

    void onBtnClose();
    void onBtnSearch();
    void onBtnSwap();
    void onBtnApply(std::int64_t uid, eng::Node* row);
    void onBtnAllRefuse();
    void onBtnAllAgree();

    int swapTime() const { return swapTime_; }
    const eng::Json& recommended() const { return recommended_; }
    const eng::Json& applies() const { return applies_; }
    eng::EditBox* idBox() const { return idBox_.get(); }
    eng::TableView* recommendTable() const { return recommendTable_.get(); }
    eng::TableView* applyTable() const { return applyTable_.get(); }

  private:
    void listen();
    void onApplyList(bool isReset);
    void onRecommendList(bool haveUsers);
    void onApplyOperation();
    void onSearch(const eng::Json& record);
    void choosePanel();
    void redrawRecommend();
    void redrawApplies();
    void tickSwap();
    void stopSwap();
    void placeSwap(bool counting);
    void fillRecommend(eng::TableViewCell& cell, std::size_t index);
    void fillApply(eng::TableViewCell& cell, std::size_t index);
    eng::Node* part(const char* path) const;
    FriendDataMgr& mgr() const;

    eng::Json recommended_ = eng::Json::array();
    eng::Json applies_ = eng::Json::array();
    std::size_t newAddApplyNum_ = 0;
    bool isInitReqApply_ = true;
    int swapTime_ = 0;
    float swapHome_ = 0;
    eng::EditBoxPtr idBox_;
    eng::NodePtr recommendTpl_, applyTpl_;
    eng::TableViewPtr recommendTable_, applyTable_;
};

}  // namespace fw
