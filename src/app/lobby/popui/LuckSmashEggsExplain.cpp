/*
 * Fills the page once, on creation: the rules go as rich text into a scroll area, and the prize
 * rows take their texts from AwardLevelCfg. The page keeps no state of its own and requests no
 * data.
 */
#include "app/lobby/popui/LuckSmashEggsExplain.h"

#include "app/manager/LuckEggsDataMgr.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<LuckSmashEggsExplain> registration(LuckSmashEggsExplain::kPath);

constexpr float kFontSize = 26, kWidth = 557, kLine = 27, kParagraph = 30;
const eng::Color3B kColour{72, 143, 198};
constexpr int kRows = 6;

}  // namespace

LuckSmashEggsExplain::LuckSmashEggsExplain(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { closeView(); });
}

// Rows count from 1 and the table from 0, so row 1 reads entry 0 and the caller must stay within
// the table. A level with a multi shows it as a percentage of the pool, one without shows its
// title.
std::string LuckSmashEggsExplain::rowText(int row) {
    const AwardLevel& level = AwardLevelCfg[static_cast<std::size_t>(row - 1)];
    if (level.multi) return tools::splitScoreToStr(*level.multi) + "%红包池";
    return level.title;
}

void LuckSmashEggsExplain::onCreate(const EventArgs& /*args*/) {
    eng::Node* ui = getResourceNode();
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(ui->getChildByName("scroll"))) {
        scroll->setScrollBarEnabled(false);
        // The font is a setting shared through RichTextFormat, so it is put back once the label
        // has its text.
        const std::string before = RichTextFormat::getFont();
        RichTextFormat::setFont("fonts/ziti.ttf");
        auto label = RichTextFormat::create(kFontSize, kWidth, 0.f, kLine, kParagraph, kColour);
        label->setData(kRules);
        RichTextFormat::setFont(before);
        // Text shorter than the scroll area still starts at the top: with an area of 400 and a
        // label of 300 the container is 400 high and the label hangs from y 400.
        const float height =
            std::max(scroll->getContentSize().height, label->getH());
        scroll->setInnerContainerSize({scroll->getContentSize().width, height});
        label->setAnchorPoint({0.f, 1.f});
        label->setPosition(0, height);
        scroll->addChild(label);
    }
    for (int row = 1; row <= kRows; ++row) {
        auto* text =
            dynamic_cast<eng::Text*>(ui->getChildByPath("row" + std::to_string(row) + ".text"));
        if (!text) continue;
        text->setString(rowText(row));
        if (!AwardLevelCfg[static_cast<std::size_t>(row - 1)].multi)
            text->setTextColor({kColour.r, kColour.g, kColour.b, 255});
    }
}

}  // namespace fw
