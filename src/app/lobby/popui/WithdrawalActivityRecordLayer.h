// The withdrawal activity's record: its past withdrawals, page by page as the player
// scrolls to the end of the list.
#pragma once

#include <optional>
#include <string>

#include "mvc/ViewBase.h"

namespace fw {

class WithdrawalActivityRecordLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.WithdrawalActivityRecordLayer";
    static constexpr const char* kLayout = "popup/tixianhuodong/WithdrawalActivityRecordLayer.csb";

    WithdrawalActivityRecordLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "WithdrawalActivityRecordLayer"; }

    void onCreate(const EventArgs& args) override;
    // The list reached its end: the next page, when one may follow and none is asked for.
    void onListEnd();
    void onClose();

    // A record's time: the server time plus 8 hours as UTC, "%y/%m/%d   %H:%M:%S".
    static std::string timeText(std::int64_t seconds);
    // Where the list jumps after a later page of `n` rows (0 to 100), or nothing when it
    // cannot scroll.
    static std::optional<float> jumpPercent(std::size_t n, std::size_t rows, float rowHeight,
                                            float listHeight);

    std::size_t rows() const { return held_; }
    bool asking() const { return asking_; }
    bool ended() const { return ended_; }

  private:
    eng::Node* find(const char* path) const;
    void ask();
    void onPage(const eng::Json& entries);
    void addRow(const eng::Json& entry);

    std::size_t held_ = 0;
    bool asking_ = false;
    bool ended_ = false;
    eng::NodePtr template_;
};

}  // namespace fw
