// The crystal records of the work-for-crystals screen, newest first and paged as the
// player scrolls: the crystals gained (kind 0) or the exchanges of crystals for money
// (kind 1). The pages are kept by the screen while it is open (CrystalRecords).
#pragma once

#include <string>

#include "app/cash/CrystalRecords.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class JBRecord : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.JBRecord";
    static constexpr const char* kLayout = "popup/dagong/JJRecord.csb";
    enum Kind { Gains = 0, Exchanges = 1 };

    JBRecord(std::string name, std::string path);
    std::string_view getDescription() const override { return "JBRecord"; }

    // Argument: the kind (0 when absent).
    void onCreate(const EventArgs& args) override;
    void removeM();

    // Texts of the rows: a date in the device's local time, a gain, an exchange's state.
    static std::string localTime(std::int64_t seconds, const char* format);
    static std::string sourceText(std::int64_t source);
    static std::string gainText(std::int64_t count);

    int kind() const { return kind_; }
    const eng::Json& shown() const { return list_; }
    eng::TableView* table() const { return table_.get(); }
    CrystalRecords& records() { return records_; }

  private:
    eng::Node* find(const char* path) const;
    void onRecords(const eng::Json& list);
    void fillGain(eng::Node& row, std::size_t i);
    void fillExchange(eng::Node& row, std::size_t i);

    int kind_ = Gains;
    eng::Json list_ = eng::Json::array();
    eng::NodePtr template_;
    eng::TableViewPtr table_;
    CrystalRecords records_;
};

}  // namespace fw
