// The mailbox: the gifts other players sent by mail, from the web service's list. A mail
// opens to its details, is claimed alone or with every unclaimed one, and is deleted once
// claimed, alone or with every claimed one; claims and deletions go over the socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/lobby/popui/CongratulationsView.h"
#include "engine/base/Json.h"
#include "engine/ui/TableView.h"
#include "mvc/ViewBase.h"

namespace fw {

class MailView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.MailView";
    static constexpr const char* kLayout = "popup/mail/Mail.csb";
    static constexpr double kNameWidth = 8;

    // What a mail shows: its gift's name and icon.
    struct Gift {
        std::string name;  // "null" when the prop is unknown
        std::string icon;
    };

    MailView(std::string name, std::string path);
    std::string_view getDescription() const override { return "MailView"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void openDetails(std::int64_t gid);
    void onReceiveMail();
    void onGetAll();
    void onYiJianLingQu();
    void onDeleteMail();
    void onDeleteAll();
    void onDeletemails();
    void onClose();

    static Gift giftOf(const eng::Json& mail);
    // "name:amount" of the details, "name（amount）" of the claim-all panel.
    static std::string amountText(const eng::Json& mail, bool inDetails);
    static std::string senderText(const eng::Json& mail);
    // Unclaimed first, each group in the order received.
    static void sortMails(eng::Json& mails);
    // The reward popup's entry of a single claim's reply.
    static CongratulationsView::AwardEntry awardOf(const eng::Json& record);
    // Ranges of consecutive claimed ids (no unclaimed id inside), ascending.
    static std::vector<std::pair<std::int64_t, std::int64_t>> claimedRanges(const eng::Json& mails);

    const eng::Json& mails() const { return mails_; }
    const std::vector<std::int64_t>& pending() const { return pending_; }
    eng::TableView* table() const { return table_.get(); }
    // The claim-all panel's list: the unclaimed mails it shows and claims.
    const eng::Json& claimList() const { return claimList_; }
    eng::TableView* claimTable() const { return claimTable_.get(); }
    eng::Node* panel(const char* name) const;

  private:
    void onList(bool ok, const eng::Json& reply);
    void onClaimed(const eng::Json& record);
    void onClaimFailed(std::int64_t gid);
    void settleBatch();
    void markClaimed(const std::vector<eng::Json>& results);
    void onDeleted(std::int64_t lo, std::int64_t hi, const eng::Json& record, bool claimedOnly);
    void redraw();
    void refreshRedTip();
    void showPanel(const char* name, bool shown);
    void fill(eng::TableViewCell& cell, std::size_t index);
    void fillDetails(const eng::Json& mail);
    void fillClaimAll();
    void fillClaimRow(eng::TableViewCell& cell, std::size_t index);
    ViewPtr singleResult(const eng::Json& record);
    const eng::Json* mailOf(std::int64_t gid) const;

    eng::Json mails_ = eng::Json::array();
    std::vector<std::int64_t> pending_;
    std::vector<eng::Json> results_;
    std::int64_t detailsId_ = 0;
    eng::NodePtr template_;
    eng::TableViewPtr table_;
    eng::Json claimList_ = eng::Json::array();
    eng::NodePtr claimTemplate_;
    eng::TableViewPtr claimTable_;
};

}  // namespace fw
