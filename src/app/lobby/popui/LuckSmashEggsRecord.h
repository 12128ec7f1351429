// The winners' record of the lucky eggs: the best win on top, then every win with its time,
// the winner's name, the pool share and the vouchers won.
#pragma once

#include <optional>
#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class LuckSmashEggsRecord : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.LuckSmashEggsRecord";
    static constexpr const char* kLayout = "popup/xingyunzadan/LuckSmashEggsRecord.csb";
    static constexpr const char* kLoading = "数据刷新中";
    static constexpr const char* kEmpty = "暂无中奖记录";
    static constexpr double kNameWidth = 7;
    static constexpr float kRowPadding = 54;

    LuckSmashEggsRecord(std::string name, std::string path);
    std::string_view getDescription() const override { return "LuckSmashEggsRecord"; }
    void onCreate(const EventArgs& args) override;

    // The index of the row with the highest value, the earlier one on a tie; nothing for an
    // empty list.
    static std::optional<std::size_t> bestRow(const eng::Json& rows);
    // The markup of a row's detail; the winner's name shows as typed, never as markup.
    static std::string detailMarkup(const eng::Json& row);
    eng::Node* find(const char* path) const;

  private:
    void onRecord();
};

}  // namespace fw
