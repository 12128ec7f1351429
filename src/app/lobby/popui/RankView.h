// The ranking screen: today's board of the game's web service, a hundred rows to a page with
// medal or place, avatar, nickname, value and the reward of the place, and the player's own
// row apart from the list with the own place, value and reward or the gap to the last row.
// Yesterday's ranking (YesterdayRank) is its twin for the settled board of the day before:
// the same pages and rows, without the own row or the banner.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Json.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class RankView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.RankView";
    static constexpr const char* kLayout = "popup/paihangbang/RankView.csb";
    static constexpr std::size_t kPageRows = 100;
    static constexpr int kThreshold = 100;
    static constexpr float kPagerPause = 0.5f;
    static constexpr const char* kYesterdayPath = "app.lobby.popui.YesterdayRank";
    static constexpr const char* kPosterPath = "app.lobby.popui.InviteFriendLayer";
    static constexpr int kDepth = 999;

    RankView(std::string name, std::string path);
    std::string_view getDescription() const override { return "RankView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    // Shows another board without touching the banner, the page or the own row.
    void setPanelType(int board);
    void setClickCloseCallFunc(std::function<void()> callback) { closeCall_ = std::move(callback); }
    void onChangeRank(int board);
    void onChangePage(int page);
    void onClose();
    void onYesterdayRank();
    // The invitation poster over the screen.
    void onYaoQingHaoy();

    // 0 today, 1 yesterday.
    int day() const { return day_; }
    int board() const { return board_; }
    int curPage() const { return curPage_; }
    int pageCount() const;
    const eng::Json& rows() const { return list_; }
    eng::TableView* table() const { return table_.get(); }
    eng::Node* ownRow() const;
    std::size_t headsQueued() const { return heads_.size(); }

    // The value caption (of today, or of yesterday's board), the gap unit and the text of a
    // reward in yuan.
    static std::string valueCaption(int board, int day = 0);
    static std::string gapUnit(int board);
    static std::string yuanText(double yuan);
    static constexpr const char* kHeadMask = "popup/paihangbang/head_xiao.png";

  protected:
    // The screen of the board of `day`.
    RankView(std::string name, std::string path, int day);

  private:
    void openOver(const char* path, const EventArgs& args);
    void listen();
    void showRewardPanel(bool on);
    void selectBoard(int board, bool placeholder);
    void onRecord(int board, const eng::Json& record);
    void onFailed(int board);
    void dropOwnUnplacedRow();
    void showStatus(const std::string& text);
    void showOwnRow(int rank, double value);
    void fill(eng::TableViewCell& cell, std::size_t index);
    void loadOneHead();
    eng::Node* node(const char* path) const;

    int day_ = 0;
    int board_ = 1;
    int curPage_ = 0;
    int rankIndex_ = 0;
    eng::Json list_ = eng::Json::array();
    eng::NodePtr template_;
    eng::TableViewPtr table_;
    std::function<void()> closeCall_;
    // Avatars still to load, one per avatar node: a later address replaces an earlier one.
    std::map<eng::Node*, std::pair<std::weak_ptr<eng::Node>, std::string>> heads_;
};

}  // namespace fw
