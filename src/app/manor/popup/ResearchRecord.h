// The contribution records of the last days: one row a day, newest first, with the date
// and what was collected that day.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/manager/ManorRecords.h"
#include "app/manor/popup/RecordTable.h"
#include "mvc/ViewBase.h"

namespace fw {

class ResearchRecord : public ViewBase {
  public:
    static constexpr const char* kPath = "app.manor.popup.ResearchRecord";
    static constexpr const char* kLayout = "zhuangyuan/popup/ResearchRecord.csb";
    static constexpr float kAmountWidth = 254;

    ResearchRecord(std::string name, std::string path);
    std::string_view getDescription() const override { return "ResearchRecord"; }

    void onCreate(const EventArgs& args) override;

    // A server day stamp as the calendar date of the server's time zone, "YYYY/MM/DD".
    static std::string dateText(std::int64_t serverSeconds);

    const std::vector<ManorResearchRow>& rows() const { return rows_; }
    eng::TableView* table() const { return list_ ? list_->table() : nullptr; }

  private:
    void fill(eng::Node& row, std::size_t index) const;

    std::vector<ManorResearchRow> rows_;
    std::unique_ptr<RecordTable> list_;
};

}  // namespace fw
