// The claim-all result: what a claim of several mails brought, one row per item. The mail
// manager has credited each claim as the server confirmed it (money kinds to the estate's
// wallet, water and props to the local counters); the popup shows, and credits nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/ItemChange.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class YiJianLingQuView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.YiJianLingQuView";
    static constexpr const char* kLayout = "animations/gongxihuode/yjlq.csb";
    static constexpr const char* kSound = "res/sound/getredbag.mp3";
    static constexpr const char* kTimeline = "animations/gongxihuode/yijian.csb";
    static constexpr const char* kAnimatedNode = "Node_ani";
    static constexpr const char* kIntro = "animation0";
    static constexpr const char* kLoop = "animation1";

    struct Row {
        std::string text;
        std::string icon;
        std::string color;  // #RRGGBB
    };

    YiJianLingQuView(std::string name, std::string path);
    std::string_view getDescription() const override { return "YiJianLingQuView"; }

    // Arguments: the entries (std::vector<ItemChange>) and the close callback.
    void onCreate(const EventArgs& args) override;
    void onClose();

    // The row of an entry; empty for an item the table does not know.
    static Row rowOf(const ItemChange& entry);
    const std::vector<ItemChange>& entries() const { return entries_; }
    eng::TableView* table() const { return table_.get(); }

  private:
    void fill(eng::TableViewCell& cell, std::size_t index);

    std::vector<ItemChange> entries_;
    std::function<void()> closeCall_;
    eng::NodePtr template_;
    eng::TableViewPtr table_;
};

}  // namespace fw
