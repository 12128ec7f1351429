// The dividend record: the player's past claims of dividend fruits, thirty a page, the next
// page asked for when the list is scrolled to its end.
#pragma once

#include <cstddef>
#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class LimitedTimeBonusRecordLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LimitedTimeBonusRecordLayer";
    static constexpr const char* kLayout = "fenhonguo/LimitedTimeBonusRecordLayer.csb";
    static constexpr std::size_t kPage = 30;

    LimitedTimeBonusRecordLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "LimitedTimeBonusRecordLayer"; }

    void onCreate(const EventArgs& args) override;
    // A scroll event of the list: at its bottom end, the next page when one may follow.
    void onListView();
    void onBtnClose();

    std::size_t held() const { return held_; }
    bool asking() const { return asking_; }
    bool ended() const { return ended_; }
    eng::Node* find(const char* path) const;

  private:
    void ask();
    void onPage(const eng::Json& items);
    void addRow(const eng::Json& info);

    eng::NodePtr template_;
    std::size_t held_ = 0;
    std::size_t addNewLen_ = 0;
    bool asking_ = false;
    bool ended_ = false;
};

}  // namespace fw
