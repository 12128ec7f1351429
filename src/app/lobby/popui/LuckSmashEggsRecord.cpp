/*
 * Shows the list of wins that LuckEggsDataMgr holds. Creation puts up the loading text, subscribes
 * to the record event and then requests the data; the event leads to onRecord, which picks the
 * best row for the top panel and builds one list entry per row from a hidden template. The rows
 * stay with the manager, and each event rebuilds the list from them unless there are none.
 */
#include "app/lobby/popui/LuckSmashEggsRecord.h"

#include <algorithm>
#include <ctime>

#include "G.h"
#include "app/manager/ActivityEvents.h"
#include "app/manager/LuckEggsDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/Utilities.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;
using R = LuckSmashEggsRecord;

const RegisterView<R> registration(R::kPath);

constexpr const char* kStencil = "common/box/head_da.png";
constexpr float kDetailY = 8;
const eng::Color3B kDetailColour{72, 144, 199};

LuckEggsDataMgr& eggs() {
    return G::MainGame().get<LuckEggsDataMgr>();
}

using eng::setText;

// A record time on the device's own clock.
std::string localTime(double seconds) {
    // Fractions of a second are dropped. With a four-digit year the text takes 19 characters and
    // the terminator, well within the buffer.
    const auto t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

R::LuckSmashEggsRecord(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClose", [this](const HandlerCall&) { closeView(); });
}

eng::Node* R::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

std::optional<std::size_t> R::bestRow(const Json& rows) {
    std::optional<std::size_t> best;
    double top = 0;
    for (std::size_t i = 0; rows.is_array() && i < rows.size(); ++i) {
        const double value = eng::json::getNumber(rows[i], "value");
        // The first row is taken whatever its value, so a list of zeros still has a best. After
        // that only a strictly higher value replaces it: 5, 9, 9 gives index 1.
        if (!best || value > top) {
            best = i;
            top = value;
        }
    }
    return best;
}

std::string R::detailMarkup(const Json& row) {
    // A row that is not an object gets an empty name instead of a failed lookup.
    const std::string name = row.is_object() ? row.value("name", std::string()) : std::string();
    const double pro = eng::json::getNumber(row, "pro");
    const auto [share, title] = LuckEggsDataMgr::getMultiTitle(pro);
    // The name is shortened before it is escaped; the other way round the cut could split an
    // escape sequence and the width would count its characters. The line break puts the vouchers
    // on the second line.
    return "<color 30,186,156>" +
           RichTextFormat::escape(tools::subString(name, kNameWidth, true, 0.5)) + "</color>" +
           title + "，瓜分<color 255,74,32>" + share + "</color>\n共计<color 255,74,32>" +
           tools::splitScoreToStr(eng::json::getNumber(row, "value")) + "</color>红包券";
}

void R::onCreate(const EventArgs& /*args*/) {
    if (eng::Node* best = find("best")) best->setVisible(false);
    setText(find("status"), kLoading);
    if (auto* list = dynamic_cast<eng::ListView*>(find("list"))) list->setScrollBarEnabled(false);
    // The item is only a template: it stays hidden, and onRecord shows each clone of it.
    if (eng::Node* item = find("item")) item->setVisible(false);
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // Subscribed before the request below, so that even an immediate answer is noticed. The weak
    // pointer turns an event after the view's end into a no-op.
    connections.push_back(G::app().on(kUpdateLuckEggsRecord, [weak] {
        if (auto self = weak.lock()) static_cast<R&>(*self).onRecord();
    }));
    eggs().reqRecordData();
}

void R::onRecord() {
    const Json& rows = eggs().getRecordData();
    const bool empty = !rows.is_array() || rows.empty();
    // From the first answer on the status no longer says loading; it is seen only when there are
    // no rows.
    setText(find("status"), kEmpty);
    if (eng::Node* status = find("status")) status->setVisible(empty);
    const auto best = bestRow(rows);
    if (eng::Node* node = find("best")) {
        node->setVisible(best.has_value());
        if (best) {
            const Json& row = rows[*best];
            setText(node->getChildByName("name"), row.value("name", std::string()));
            setText(node->getChildByName("time"), localTime(eng::json::getNumber(row, "tm")));
            setText(node->getChildByName("value"),
                    tools::splitScoreToStr(eng::json::getNumber(row, "value")));
            if (eng::Node* head = node->getChildByName("head"))
                tools::cacheClippingHeadIcon(head->self(), row.value("head_url", std::string()),
                                             kStencil, tools::kDefaultHead);
        }
    }
    auto* list = dynamic_cast<eng::ListView*>(find("list"));
    eng::Node* item = find("item");
    if (!list || !item || empty) return;
    list->removeAllItems();
    const std::string before = RichTextFormat::getFont();
    // Set around the whole loop because every label is created inside it, and put back afterwards
    // for other users of RichTextFormat.
    RichTextFormat::setFont("fonts/ziti.ttf");
    for (const Json& row : rows) {
        eng::NodePtr entry = item->clone();
        entry->setVisible(true);
        setText(entry->getChildByName("time"), localTime(eng::json::getNumber(row, "tm")));
        eng::Node* detail = entry->getChildByName("detail");
        auto* text = dynamic_cast<eng::Text*>(detail);
        const float size = text ? text->getFontSize() : 26;
        const float width = entry->getContentSize().width - 2;
        auto label = RichTextFormat::create(size, width, 0.f, size, size + 7, kDetailColour);
        label->setData(detailMarkup(row));
        label->setAnchorPoint({0.f, 0.f});
        // The label is anchored at its left edge, so the placeholder's position is converted: x
        // 200 with anchor 0.5 and a width of 400 gives 0. Without a placeholder it starts at 1.
        label->setPosition(
            detail ? detail->getPositionX() - detail->getAnchorPoint().x * width : 1.f, kDetailY);
        // The placeholder goes only now, after its font size and position have been read for the
        // label.
        if (detail) detail->removeFromParent();
        // Two lines of detail under the time; a longer text makes the entry taller.
        const float height = std::max(item->getContentSize().height, label->getH() + kRowPadding);
        entry->setContentSize({entry->getContentSize().width, height});
        // Keeps the time at its distance from the top: at y 80 in a template of 100 it moves to
        // 100 in an entry of 120.
        if (eng::Node* time = entry->getChildByName("time"))
            time->setPositionY(height - (item->getContentSize().height - time->getPositionY()));
        entry->addChild(label);
        list->pushBackCustomItem(entry);
    }
    RichTextFormat::setFont(before);
}

}  // namespace fw
