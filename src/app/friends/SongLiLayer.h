// The gift popup: the player picks a prop of the bag, types how many and sends them to a
// friend by mail; the amount sent is taken off the local count. One gift per opening: any
// reply closes the popup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/manager/ServerLinks.h"
#include "engine/ui/EditBox.h"
#include "mvc/ViewBase.h"

namespace fw {

struct NetReply;

class SongLiLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.SongLiLayer";
    static constexpr const char* kLayout = "popup/songli/songli.csb";
    static constexpr int kPropKind = 2;
    // More digits than an owned count can reach are refused, not parsed.
    static constexpr std::size_t kMaxDigits = 9;
    static constexpr float kRowHeight = 60, kMaxListHeight = 180, kListPadding = 18;

    struct Prop {
        int id = 0;
        std::string name;
        double owned = 0;
    };

    SongLiLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "SongLiLayer"; }

    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    void onChosegift();
    void onCancel();
    void onOK();
    void choose(int propId);
    void closeLists();

    // The first run of digits of the text (empty without one).
    static std::string firstDigits(std::string_view text);
    // The amount of confirmed digits: 0 without any; nothing when there are too many.
    static std::optional<std::int64_t> amountOf(std::string_view digits);
    // The props by owned count, largest first; equal counts keep the table order.
    static void sortProps(std::vector<Prop>& props);

    const std::vector<Prop>& props() const { return props_; }
    int current() const { return current_; }
    std::int64_t amount() const { return amount_; }
    bool sending() const { return sending_; }
    bool listOpen() const;
    eng::EditBox* amountBox() const { return box_.get(); }
    // The socket command of the gift (the frame's socket client unless replaced).
    links::SendFn& send() { return send_; }

  private:
    void readCounts();
    void refreshItemView();
    void showItemList();
    void onBoxEvent(const std::string& event, eng::EditBox& box);
    // Takes a confirmed gift off the bag; true when the reply confirms it.
    static bool takeOffBag(const NetReply& reply, int propId, std::int64_t amount);
    void onReply(const NetReply& reply, bool given);
    const Prop* prop(int id) const;
    eng::Node* part(const char* path) const;

    std::int64_t friendUid_ = 0;
    std::vector<Prop> props_;
    int current_ = 0;
    std::int64_t amount_ = 0;
    bool sending_ = false;
    eng::EditBoxPtr box_;
    eng::NodePtr rowTpl_;
    links::SendFn send_ = links::sendCommand;
};

}  // namespace fw
