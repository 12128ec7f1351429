/*
 * Drives a manor panel with a red packet, its buttons and a money display, skipping controls the
 * layout lacks. The constructor prepares the packet's timeline and shows an amount of zero. After
 * that setButtonEnabled() switches touch and animation together, and setProgressBar() chooses
 * between two money labels.
 */
#include "app/manor/LayoutLandMax.h"

#include "app/manager/ManorDataMgr.h"
#include "app/tools/ClientTools.h"
#include "app/tools/Formatting.h"
#include "app/tools/LabelTools.h"
#include "app/tools/LayoutTools.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace fw {

LayoutLandMax::LayoutLandMax(eng::Node& node) : node_(node) {
    if (eng::Node* packet = find("redPacket"))
        redPacket_ = tools::createTimeLineWithNode(kRedPacketTimeline, *packet, true, false);
    setProgressBar(0);
}

void LayoutLandMax::setButtonEnabled(bool on) {
    for (const char* name : {"redPacket.Button_1", "btnContributionRecord", "btnWithdrawRecord"}) {
        if (auto* w = dynamic_cast<eng::Widget*>(find(name))) w->setTouchEnabled(on);
    }
    // The looping animation follows the touch state: "animation1" while enabled, "animation0"
    // while disabled.
    if (redPacket_) redPacket_->play(on ? "animation1" : "animation0", true);
}

void LayoutLandMax::setProgressBar(double amount) {
    auto* money = dynamic_cast<eng::Text*>(find("fontMoney"));
    auto* units = dynamic_cast<eng::Text*>(find("fontMoney1"));
    auto* yuan = dynamic_cast<eng::Text*>(find("fontMoney1.fontMoney"));
    const std::string text = ManorDataMgr::switchSkillUnit(amount) + "元";
    // The two labels exclude each other: "fontMoney" stands for zero or less, "fontMoney1" with
    // its yuan text for a positive amount.
    if (money) money->setVisible(amount <= 0);
    if (units) units->setVisible(amount > 0);
    if (amount > 0) {
        if (units) units->setString(tools::plainNumber(amount));
        if (yuan && units) {
            yuan->setString("≈" + text);
            // The yuan label is a child of the units label, so x counts from its parent. The width
            // is read after the new text is set: 80 wide puts it at 40.
            yuan->setPositionX(units->getContentSize().width / 2);
        }
    } else if (money) {
        tools::adaptFontWidth(*money, text, kMoneyWidth);
    }
}

void LayoutLandMax::setLayoutTips(int count) {
    if (eng::Node* tips = find("Image_tips"); tips && count > 0) tips->setVisible(true);
}

eng::Vec2 LayoutLandMax::getProgressBarWorldPos() const {
    eng::Node* bar = find("progressBar");
    return bar ? tools::getWorldPos(*bar) : eng::Vec2{};
}

}  // namespace fw
