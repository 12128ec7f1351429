// The speed-up offer: feeding the pen's animals or the pond's fish for wheat, or a rewarded
// video that speeds every crop up (or every dish on the stoves). Made by the lobby on
// "openAllupSpeed" with (request {index, needUp, state}, answer). The popup changes nothing
// on the farm: it checks, plays the video, counts the offer's daily task and answers once as
// it closes; the opener does the speed-up.
//
// The variant is the request's index, an ad role: 1 the pen (wheat), 14 the pond (wheat),
// 11 all crops (video; with `state` the not-enough-land look), 2 the stoves (video of their
// own role, answering as the crops do). Any other index is the pond's wheat offer on the
// layout's own title and picture.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/lobby/popui/OfferEvents.h"
#include "app/manager/AdsEvents.h"
#include "mvc/ViewBase.h"

namespace fw {

class RichTextFormat;

class upSpeedView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.upSpeedView";
    static constexpr const char* kLayout = "popup/popBox/upAll.csb";
    static constexpr const char* kWheatIcon = "popup/popBox/main_icon_wheat_s.png";
    static constexpr int kWheat = 1001;
    // The stoves' own ad role: no other screen plays it, and the server's advert settings
    // give it no daily limit unless they name it.
    static constexpr int kStoveRole = 16;
    static constexpr const char* kWheatShort = "小麦数量不足";
    static constexpr const char* kNoVideosLeft = "提升稻草人等级可增加每日全体加速次数";

    // What a variant shows and does. Empty texts keep the layout's own.
    struct Offer {
        std::string title;
        std::string picture;
        std::string message;  // "msg", or, when `lead` is set, hidden for "msg_1"
        std::string lead;     // "msg_1"
        std::string detail;   // "msg_1.t"
        bool video = false;   // a video of the index's role; otherwise the wheat payment
        std::optional<int> task;
    };
    static Offer offerOf(int index, bool notEnoughLand);

    upSpeedView(std::string name, std::string path);
    ~upSpeedView() override;
    void onCreate(const EventArgs& args) override;
    void onExitTransitionStart() override;

    void onClickUpXiaomai();
    void onClickUpspeed();
    void onClickClose() { onClose(false, false); }
    // Answers the opener once and closes.
    void onClose(bool watched, bool paid);

    int index() const { return index_; }
    // The ad role of the video offers: the index, the stoves' own role for theirs.
    int videoRole() const;
    const Offer& offer() const { return offer_; }
    // The budget line of a video offer, the payment line of a wheat offer.
    RichTextFormat* budgetLine() const { return budget_.get(); }
    RichTextFormat* wheatLine() const { return wheat_.get(); }

    // How the popup plays its video: the advert flow with the request's fields unless
    // a test puts in its own.
    std::function<void(const eng::Json& request, std::function<void(bool)> played)> video;

  private:
    void build();
    void showBudget(eng::Node& frame);
    void showWheat(eng::Node& frame);
    void setButtonsEnabled(bool on);
    void onWatched(const NetReply& reply, const AdRequest& request);
    void countTask() const;

    int index_ = 1;
    double needUp_ = 0;
    bool notEnoughLand_ = false;
    Offer offer_;
    SpeedOfferDone done_;
    bool waiting_ = false;
    std::shared_ptr<RichTextFormat> budget_;
    std::shared_ptr<RichTextFormat> wheat_;
};

}  // namespace fw
