/*
 * Requests one kind of record, keeps the received list in list_ and shows it through a table with
 * reused cells. onCreate picks the row template, builds the table, subscribes to both record
 * events and only then asks for the first records. Replies pass through onRecords, which sorts the
 * list and reloads the table; filling the last row asks for more, so scrolling drives the loading.
 * removeM ends the subscriptions and resets both lists in records_.
 */
#include "app/lobby/popui/JBRecord.h"

#include <algorithm>
#include <ctime>

#include "G.h"
#include "app/cash/CashEvents.h"
#include "app/cash/Money.h"
#include "app/tools/ListViewTools.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<JBRecord> registration(JBRecord::kPath);

using eng::Json;

constexpr const char* kCell = "row";
constexpr std::int64_t kVideoSource = 13, kWebSource = 14;
const eng::Color4B kGain{6, 150, 26, 255}, kLoss{255, 87, 44, 255};
const eng::Color4B kDone{17, 159, 10, 255}, kPending{30, 127, 226, 255}, kFailed{216, 67, 67, 255};

eng::Text* textAt(eng::Node* parent, const char* path) {
    return parent ? dynamic_cast<eng::Text*>(parent->getChildByPath(path)) : nullptr;
}

void setText(eng::Node* parent, const char* path, const std::string& text,
             std::optional<eng::Color4B> color = std::nullopt) {
    if (auto* t = textAt(parent, path)) {
        t->setString(text);
        if (color) t->setTextColor(*color);
    }
}

// A record nests its values under "info"; a record object without that key is read as an empty
// one.
std::int64_t infoField(const Json& record, const char* key) {
    return money::field(record.is_object() ? record.value("info", Json::object()) : Json(), key);
}

}  // namespace

JBRecord::JBRecord(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("removeM", [this](const HandlerCall&) { removeM(); });
}

// The format must give fewer than 40 characters, since strftime leaves the buffer undefined when
// the text does not fit. The longest format used by the rows gives 19 for a four-digit year.
std::string JBRecord::localTime(std::int64_t seconds, const char* format) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[40];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

std::string JBRecord::sourceText(std::int64_t source) {
    if (source == kVideoSource) return "观看视频";
    if (source == kWebSource) return "观看网页";
    return {};
}

std::string JBRecord::gainText(std::int64_t count) {
    // to_string brings its own minus sign, so only positive counts need a prefix: 5 gives "+5", -3
    // gives "-3" and 0 gives "0".
    return count > 0 ? "+" + std::to_string(count) : std::to_string(count);
}

eng::Node* JBRecord::find(const char* path) const {
    eng::Node* root = getResourceNode();
    return root ? root->getChildByPath(path) : nullptr;
}

void JBRecord::onCreate(const EventArgs& args) {
    const Json kind = args.json(0);
    // Only a number that converts to 1 selects the exchanges; an absent, non-numeric or other
    // value falls back to the gains.
    kind_ = kind.is_number() && kind.get<int>() == Exchanges ? Exchanges : Gains;
    const bool gains = kind_ == Gains;
    eng::Node* view = find("Root.View");
    // Both templates are hidden, as they serve only to be cloned; each clone is made visible when
    // its row is built.
    for (const char* name : {"Item", "item2"}) {
        if (eng::Node* item = view ? view->getChildByName(name) : nullptr) item->setVisible(false);
    }
    if (eng::Node* item = view ? view->getChildByName(gains ? "Item" : "item2") : nullptr)
        template_ = item->self();
    auto* tip = dynamic_cast<eng::Text*>(find("Root.Text_tisp"));
    if (tip) {
        // The tip stays hidden until an empty list arrives, so it does not claim there are no
        // records while the first reply is awaited.
        tip->setVisible(false);
        tip->setString(gains ? "暂无结晶记录" : "暂无兑换记录");
    }
    if (eng::Node* header = find("Root.View.Panel_1")) header->setVisible(false);
    if (eng::Node* title = find("Root.View.node.Image_35")) title->setVisible(gains);
    if (eng::Node* title = find("Root.View.node.Image_36")) title->setVisible(!gains);
    eng::Node* area = find(gains ? "Root.View.Panel" : "Root.View.Panel_0");
    if (area && template_) {
        table_ = tools::createListView(
            area->getContentSize(), template_->getContentSize(),
            [this](eng::TableViewCell& cell, std::size_t i) {
                eng::Node* row = cell.getChildByName(kCell);
                // A reused cell already holds a row named kCell and is only filled again; a new
                // cell first gets a clone. The clone is added to the cell before the block ends,
                // because made would otherwise release it and leave row dangling.
                if (!row) {
                    eng::NodePtr made = template_->clone();
                    made->setName(kCell);
                    made->setVisible(true);
                    made->setAnchorPoint({0, 0});
                    made->setPosition({0, 0});
                    cell.addChild(made);
                    row = made.get();
                }
                if (kind_ == Gains) {
                    fillGain(*row, i);
                } else {
                    fillExchange(*row, i);
                }
            },
            [this] { return list_.size(); });
        if (table_) area->addChild(table_);
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // The view listens to both events, so each subscription carries its kind and a list of the
    // other kind is ignored. The weak reference drops events that come after the view is gone.
    const auto hear = [this, weak](const fw::Event<Json>& event, int kind) {
        connections.push_back(G::app().on(event, [weak, kind](const Json& list) {
            auto self = weak.lock();
            auto* v = static_cast<JBRecord*>(self.get());
            if (v && v->kind_ == kind) v->onRecords(list);
        }));
    };
    hear(kJBRecordData, Gains);
    hear(kTiXianRecordJR, Exchanges);
    // The request follows the subscriptions so that even an immediate answer finds a listener.
    if (gains) {
        records_.requestCrystalRecord(0);
    } else {
        records_.requestDuiHuanRecord(0);
    }
}

void JBRecord::onRecords(const Json& list) {
    if (!list.is_array()) return;
    if (list.empty()) {
        if (eng::Node* tip = find("Root.Text_tisp")) tip->setVisible(true);
        return;
    }
    if (eng::Node* tip = find("Root.Text_tisp")) tip->setVisible(false);
    list_ = list;
    // Newest first by date; the stable sort leaves records with equal dates in the order they
    // came.
    std::stable_sort(list_.begin(), list_.end(), [](const Json& a, const Json& b) {
        return infoField(a, "date") > infoField(b, "date");
    });
    if (table_) table_->reloadData();
    if (kind_ == Exchanges) {
        if (eng::Node* header = find("Root.View.Panel_1")) header->setVisible(true);
    }
}

void JBRecord::fillGain(eng::Node& row, std::size_t i) {
    if (i >= list_.size()) return;
    const Json& r = list_[i];
    eng::Node* bg = row.getChildByName("BG");
    setText(bg, "Text_4", localTime(infoField(r, "date"), "%Y-%m-%d %H:%M:%S"));
    if (const std::string source = sourceText(infoField(r, "source")); !source.empty())
        setText(bg, "Text_1", source);
    const std::int64_t count = infoField(r, "count");
    setText(bg, "Text", gainText(count), count > 0 ? kGain : kLoss);
    // Filling the final row means the end of the list has come into use. The count of records
    // already held goes with the request, as 0 did in onCreate: with 20 records, row index 19
    // triggers a request with 20.
    if (i + 1 == list_.size() && records_.isNeedRequst())
        records_.requestCrystalRecord(static_cast<int>(list_.size()));
}

void JBRecord::fillExchange(eng::Node& row, std::size_t i) {
    if (i >= list_.size()) return;
    const Json& r = list_[i];
    eng::Node* item = row.getChildByName("item1");
    const std::int64_t date = infoField(r, "date");
    setText(item, "time1", localTime(date, "%Y-%m-%d"));
    setText(item, "time1.time2", localTime(date, "%H:%M:%S"));
    setText(item, "fruits", std::to_string(infoField(r, "count")));
    setText(item, "money", money::fenFixed(infoField(r, "money")) + "元");
    const std::int64_t status = infoField(r, "status");
    // A status other than 1 or 2 counts as failed. Only a finished exchange shows its money text;
    // the others show aLine in its place.
    const bool done = status == 1;
    if (done) {
        setText(item, "state", "成功", kDone);
    } else if (status == 2) {
        setText(item, "state", "处理中", kPending);
    } else {
        setText(item, "state", "失败", kFailed);
    }
    if (eng::Node* money = item ? item->getChildByName("money") : nullptr) money->setVisible(done);
    if (eng::Node* line = item ? item->getChildByName("aLine") : nullptr) line->setVisible(!done);
    if (i + 1 == list_.size() && records_.isNeedRequstDuiHuan())
        records_.requestDuiHuanRecord(static_cast<int>(list_.size()));
}

void JBRecord::removeM() {
    // The subscriptions go first, so that nothing after this brings records into a view being
    // taken down. removeFromParent comes last, as the parent may hold the final reference.
    connections.clear();
    records_.resetCrystalList();
    records_.resetCrystalDuiHuanList();
    removeFromParent();
}

}  // namespace fw
