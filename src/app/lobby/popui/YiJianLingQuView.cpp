/*
 * Turns a list of claimed items into table rows and shows them under an animated title. onCreate
 * takes the entries and the close callback, then builds a table whose cells are filled on demand
 * by fill, which gets text, icon and colour from rowOf. rowOf looks the item up in kItems and
 * picks the amount's format by its id. entries_ must be set before the table loads, since both the
 * row count and the cells read it.
 */
#include "app/lobby/popui/YiJianLingQuView.h"

#include <array>
#include <cmath>

#include "G.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/popui/ListRows.h"
#include "app/public/Enumerations.h"
#include "app/tools/Formatting.h"
#include "app/tools/LayoutTools.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timeline.h"

namespace fw {

namespace {

const RegisterView<YiJianLingQuView> registration(YiJianLingQuView::kPath);

// The test against this is strict, because id 10 itself is water.
constexpr int kMoneyKinds = 10;  // item ids below are money kinds
constexpr int kWaterId = 10;
constexpr int kInviteRed = 9;

struct Item {
    int id;
    const char* name;
    const char* color;
    const char* icon;
};
constexpr std::array<Item, 11> kItems{{
    {10, "水滴", "#53CCFF", "public/gongxi_shuidi.png"},
    {1200, "极速水滴", "#53CCFF", "public/gongxi_shuidiS.png"},
    {300, "普通肥料", "#FFEB40", "public/gongxi_feiliao.png"},
    {1300, "特效肥料", "#FFEB40", "public/gongxi_feiliaoS.png"},
    {EC_PropCid::HerbicideCid, "除草剂", "#44EA54", "public/gongxi_chucao.png"},
    {EC_PropCid::InsecticideCid, "除虫剂", "#59DAFF", "public/gongxi_chuchong.png"},
    {0, "黄金麦橞", "#FF5A5A", "animations/gongxihuode/img_fenhongzhong_1.png"},
    {1, "向日天葵", "#28BEFF", "animations/gongxihuode/img_fenhongzhong_2.png"},
    {2, "长生石兰", "#F069FF", "animations/gongxihuode/img_fenhongzhong_3.png"},
    {3, "千年灵芝", "#37D719", "animations/gongxihuode/img_fenhongzhong_4.png"},
    {9, "邀请红包", "#FFEE34", "public/gongxi_yqhongbao.png"},
}};

// Yuan of 1/10000-yuan units, cut to whole fen.
std::string yuanOf(double units) {
    // Flooring keeps a row from showing more than was paid: 12345 units give 123 fen, shown as
    // 1.23, not 1.24.
    return tools::plainNumber(std::floor(units / 100) / 100);
}

eng::Color4B colorOf(const std::string& hex) {
    // "#53CCFF" gives 0x53CCFF, so red 83, green 204 and blue 255. A string that is not seven
    // characters long gives white; one that is must hold hex digits after the #, as stoul throws
    // when it can convert nothing.
    const unsigned long v = hex.size() == 7 ? std::stoul(hex.substr(1), nullptr, 16) : 0xFFFFFF;
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>((v >> 8) & 0xFF),
            static_cast<std::uint8_t>(v & 0xFF), 255};
}

}  // namespace

YiJianLingQuView::YiJianLingQuView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

YiJianLingQuView::Row YiJianLingQuView::rowOf(const ItemChange& e) {
    const Item* item = nullptr;
    // The search runs to the end, so if an id stood in the table twice the later entry would win.
    for (const Item& i : kItems) {
        if (i.id == e.itemid) item = &i;
    }
    // An unknown id gives a row of empty strings, which fill draws without an icon or text.
    if (!item) return {};
    std::string text;
    // Must be tested before the money kinds: 9 is also below 10 and would otherwise lose its plus
    // sign and its amount-first order.
    if (e.itemid == kInviteRed) {
        text = "+" + yuanOf(e.value) + "元（" + item->name + "）";
    } else if (e.itemid < kMoneyKinds) {
        text = std::string(item->name) + "（" + yuanOf(e.value) + "元）";
    } else if (e.itemid == kWaterId) {
        text = std::string(item->name) + "（" + tools::formateWeightStr(e.value) + "）";
    } else {
        text = std::string(item->name) + "（x" + tools::plainNumber(e.value) + "）";
    }
    return {text, item->icon, item->color};
}

void YiJianLingQuView::onCreate(const EventArgs& args) {
    // A missing list leaves entries_ empty, and the popup opens without rows.
    if (const auto* list = args.get<std::vector<ItemChange>>(0)) entries_ = *list;
    if (const auto* cb = args.get<std::function<void()>>(1)) closeCall_ = *cb;
    eng::Node* animated = getResourceNode()->getChildByName(kAnimatedNode);
    // Hidden while the timeline is attached and the table filled, then shown just before the intro
    // starts, so the title is not seen at rest first.
    if (animated) {
        animated->setVisible(false);
        eng::Timeline::attach(*animated,
                              tools::createTimeLineWithNode(kTimeline, *animated, true, false));
    }
    eng::Node* panel = getResourceNode()->getChildByPath("bg.Panel_list");
    // Kept as a member because cells are made from it whenever the table asks, long after onCreate
    // has returned.
    template_ = rows::takeTemplate(panel, "Panel_item");
    table_ = rows::tableOver(
        panel, template_, [this](eng::TableViewCell& c, std::size_t i) { fill(c, i); },
        [this] { return entries_.size(); }, true);
    if (table_) table_->reloadData();
    if (animated) {
        // The title comes in once, then breathes for as long as the popup stays.
        animated->setVisible(true);
        lobby::playThenLoop(animated, kIntro, kLoop);
    }
    // Shown only: the mail manager credited each claim once as the server confirmed it, so
    // that a claim answered after the mailbox closed is not lost and none pays twice.
    G::SoundMng().playEffect(kSound);
}

void YiJianLingQuView::fill(eng::TableViewCell& cell, std::size_t index) {
    if (index >= entries_.size() || !template_) return;
    eng::Node* item = rows::cellItem(cell, template_);
    const Row row = rowOf(entries_[index]);
    auto* icon = dynamic_cast<eng::ImageView*>(item->getChildByName("Image_icon"));
    if (icon) {
        icon->setVisible(!row.icon.empty());
        if (!row.icon.empty()) icon->loadTexture(row.icon);
    }
    if (auto* text = dynamic_cast<eng::Text*>(item->getChildByName("Text_item"))) {
        // Set even when empty, so that text already in the item does not remain for an unknown id.
        // The icon is hidden for the same reason.
        text->setString(row.text);
        if (!row.color.empty()) text->setTextColor(colorOf(row.color));
    }
}

void YiJianLingQuView::onClose() {
    // The callback is moved out before it is called, so a second close, even one made from inside
    // the callback, does not run it again.
    if (auto call = std::exchange(closeCall_, nullptr)) call();
    closeView();
}

}  // namespace fw
