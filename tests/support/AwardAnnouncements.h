// What the screens told the player was paid, read off the running scene frame by frame: the
// reward popup's rows (as the popup credits them: the envelope less the video's savings, and
// the savings to the piggy bank), the red-envelope popup's cash, and the floating amounts
// that end the reward flights. An amount that both a popup and its flight's label tell is
// told once: per balance, the larger of the two.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/lobby/popui/CongratulationsRedView.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/kejizhi.h"
#include "app/public/AwardBook.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace fwtest {

using Amounts = std::map<fw::awards::Balance, double>;

class AwardAnnouncements {
  public:
    // Reads what is on screen under `root` now; call once a frame.
    void look(eng::Node* root) {
        if (!root) return;
        if (auto* popup = dynamic_cast<fw::CongratulationsView*>(root)) readPopup(*popup);
        if (auto* red = dynamic_cast<fw::CongratulationsRedView*>(root)) readCash(*red);
        if (auto* label = dynamic_cast<fw::kejizhi*>(root)) readLabel(*label);
        for (const auto& c : root->getChildren()) look(c.get());
    }
    // What was told since the last call, per balance; starts afresh.
    Amounts take() {
        Amounts told = popups_;
        for (const auto& [balance, amount] : labels_)
            told[balance] = std::max(told[balance], amount);
        popups_.clear();
        labels_.clear();
        return told;
    }

    // An amount as a label shows it: "+800", or "+0.08元" in yuan.
    static double amountOf(std::string text) {
        if (!text.empty() && text.front() == '+') text.erase(0, 1);
        const std::string yuan = "元";
        const bool inYuan = text.size() >= yuan.size() &&
                            text.compare(text.size() - yuan.size(), yuan.size(), yuan) == 0;
        if (inYuan) text.erase(text.size() - yuan.size());
        const double n = fw::tools::toNumber(text).value_or(0);
        return inYuan ? n * 10000 : n;
    }

  private:
    static std::optional<fw::awards::Balance> balanceOfKind(int kind) {
        using B = fw::awards::Balance;
        for (B b : {B::RedEnvelopes, B::CashRed, B::GoldCoin, B::PiggyBank}) {
            if (fw::awards::flyKindOf(b) == kind) return b;
        }
        return std::nullopt;
    }
    // Kept alive while this reads, so that no later node takes a seen one's place.
    bool fresh(const eng::Node& n) { return seen_.insert(n.shared_from_this()).second; }

    void readPopup(const fw::CongratulationsView& popup) {
        if (!fresh(popup)) return;
        for (const fw::FlyAwardItem& item : popup.awardsPaid()) {
            const double n = item.count.is_number() ? item.count.get<double>() : 0;
            if (auto b = balanceOfKind(item.uiType)) popups_[*b] += n;
        }
        for (const auto& e : popup.awards()) {
            if (e.category == fw::EC_DataType::HuaFei)
                popups_[fw::awards::Balance::PhoneCoin] += e.value;
        }
    }
    void readCash(const fw::CongratulationsRedView& red) {
        if (!fresh(red)) return;
        auto* text = dynamic_cast<eng::Text*>(
            red.getResourceNode() ? red.getResourceNode()->getChildByPath("Node_1.textRed")
                                  : nullptr);
        if (text) popups_[fw::awards::Balance::CashRed] += amountOf(text->getString());
    }
    void readLabel(const fw::kejizhi& label) {
        eng::Node* move = label.content();
        if (!move || !label.kind() || !fresh(label)) return;
        auto textAt = [move](const char* path) {
            auto* t = dynamic_cast<eng::Text*>(move->getChildByPath(path));
            return t ? amountOf(t->getString()) : 0.0;
        };
        using B = fw::awards::Balance;
        if (*label.kind() == fw::EC_wPoskey::redrb) {
            labels_[B::CashRed] += textAt("Image_2.Text_red");
            labels_[B::RedEnvelopes] += textAt("Image_2.Text_yb");
        } else if (auto b = balanceOfKind(*label.kind())) {
            labels_[*b] += textAt("Image_1.Text_1");
        }
    }

    std::set<std::shared_ptr<const eng::Node>> seen_;
    Amounts popups_;
    Amounts labels_;
};

}  // namespace fwtest
