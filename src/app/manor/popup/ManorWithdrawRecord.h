// The manor withdrawal record: the player's past manor withdrawals ("getmycashlog" of the
// manor kind), in the order the web service sends them, each with its amount, date and
// state.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/manor/ManorScreenEvents.h"
#include "app/manor/popup/RecordTable.h"
#include "mvc/ViewBase.h"

namespace fw {

class ManorWithdrawRecord : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.ManorWithdrawRecord";
    static constexpr const char* kLayout = "zhuangyuan/popup/ManorWithdrawRecord.csb";
    static constexpr int kLogType = 3;
    static constexpr const char* kTitle = "邀请提现";

    ManorWithdrawRecord(std::string name, std::string path);
    std::string_view getDescription() const override { return "ManorWithdrawRecord"; }

    void onCreate(const EventArgs& args) override;

    const std::vector<ManorWithdrawRow>& rows() const { return rows_; }
    eng::TableView* table() const { return list_ ? list_->table() : nullptr; }

  private:
    void onReply(const std::optional<eng::Json>& reply);
    void fill(eng::Node& row, std::size_t index) const;

    std::vector<ManorWithdrawRow> rows_;
    std::unique_ptr<RecordTable> list_;
};

}  // namespace fw
