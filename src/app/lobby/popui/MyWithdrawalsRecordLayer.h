// The withdrawal records: the player's past withdrawals of one kind, as the web service
// lists them ("getmycashlog"), each with its amount, time and state.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class MyWithdrawalsRecordLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MyWithdrawalsRecordLayer";
    static constexpr const char* kLayout = "popup/duihuantixian/MyWithdrawalsRecordLayer.csb";

    struct Row {
        double money = 0;  // fen
        std::string date;
        std::string status;
    };

    MyWithdrawalsRecordLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "MyWithdrawalsRecordLayer"; }

    // Argument: the record type (none: 0).
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;
    void onBack();

    // The row title of a record type.
    static std::string titleOf(int type);

    const std::vector<Row>& shownRows() const { return applyDataList_; }
    eng::TableView* table() const { return table_.get(); }

  private:
    void onReply(const std::optional<eng::Json>& reply);
    void redraw();
    void fill(eng::TableViewCell& cell, std::size_t index);

    int type_ = 0;
    std::vector<Row> withdrawData_;
    std::vector<Row> applyDataList_;
    bool shown_ = false;  // rows of a reply were put on show
    eng::NodePtr template_;
    eng::TableViewPtr table_;
};

}  // namespace fw
