/*
 * Lets the player choose a prop, enter an amount and mail it to a friend. The props are read from
 * the bag into props_, current_ holds the id of the chosen one, and amount_ changes when the edit
 * box finishes an edit. onOK checks both against the owned count and sends one command at a time,
 * guarded by sending_. The reply first updates the bag, whether or not the popup still exists, and
 * then reports the result and closes the popup if it does.
 */
#include "app/friends/SongLiLayer.h"

#include <algorithm>
#include <limits>

#include "G.h"
#include "app/friends/BagDataMgr.h"
#include "app/lobby/popui/ListRows.h"
#include "app/manager/ItemChange.h"
#include "app/manager/ServerLinks.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/EditBoxReplacement.h"
#include "app/tools/Formatting.h"
#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<SongLiLayer> registration(SongLiLayer::kPath);

using eng::Json;
using rows::setText;
using rows::show;

constexpr eng::Color3B kCurrentColour{0xC8, 0x61, 0x24};
constexpr eng::Color3B kOtherColour{0xCC, 0x87, 0x5E};
constexpr eng::Color3B kPlaceholderColour{0xFF, 0x96, 0x00};
constexpr const char* kRowName = "row";

struct PropDef {
    int id;
    const char* name;
};
// The props that can be given. Their order here also decides which comes first when the owned
// counts are equal.
constexpr PropDef kPropTable[] = {{EC_PropCid::InsecticideCid, "除虫剂"},
                                  {EC_PropCid::HerbicideCid, "除草剂"}};

std::string noteOf(double owned) {
    return "(拥有数量:" + tools::plainNumber(owned) + ")";
}

void colour(eng::Node* parent, const char* name, const eng::Color3B& c) {
    if (eng::Node* n = parent ? parent->getChildByName(name) : nullptr) n->setColor(c);
}

// Turns a weak pointer into the popup for the callbacks below; each of them does nothing when the
// result is null.
constexpr auto alive = &eng::aliveAs<SongLiLayer>;

}  // namespace

SongLiLayer::SongLiLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onChosegift", [this](const HandlerCall&) { onChosegift(); });
    handle("onCancel", [this](const HandlerCall&) { onCancel(); });
    handle("onOK", [this](const HandlerCall&) { onOK(); });
}

eng::Node* SongLiLayer::part(const char* path) const {
    return getResourceNode() ? getResourceNode()->getChildByPath(path) : nullptr;
}

std::string SongLiLayer::firstDigits(std::string_view text) {
    const auto from = text.find_first_of("0123456789");
    if (from == std::string_view::npos) return {};
    const auto to = text.find_first_not_of("0123456789", from);
    // For "x12y3" the run starts at 1 and ends at 3, so two characters are taken and the later 3
    // is dropped. When the digits reach the end of the text, npos as the length takes the rest.
    return std::string(text.substr(from, to == std::string_view::npos ? to : to - from));
}

std::optional<std::int64_t> SongLiLayer::amountOf(std::string_view digits) {
    // Leading zeros are skipped before the length is checked, so "0000000012" is 12 although it
    // has ten characters. Text that is empty or all zeros gives 0.
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return 0;
    // At most nine significant digits go on to the loop, so the largest result is 999999999 and
    // the sum cannot overflow.
    if (digits.size() - first > kMaxDigits) return std::nullopt;
    std::int64_t n = 0;
    for (char c : digits.substr(first)) n = n * 10 + (c - '0');
    return n;
}

void SongLiLayer::sortProps(std::vector<Prop>& props) {
    std::stable_sort(props.begin(), props.end(),
                     [](const Prop& a, const Prop& b) { return a.owned > b.owned; });
}

const SongLiLayer::Prop* SongLiLayer::prop(int id) const {
    for (const Prop& p : props_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool SongLiLayer::listOpen() const {
    eng::Node* list = part("bg.Panel_list");
    return list && list->isVisible();
}

void SongLiLayer::onCreate(const EventArgs& args) {
    // A first argument that is not a number leaves the friend's uid at 0.
    friendUid_ = args.json(0).is_number() ? args.json(0).get<std::int64_t>() : 0;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    // A layer behind the popup's content, at depth -1, closes the open list when it is tapped. The
    // callback holds the popup weakly because the layer is the popup's own child.
    addChild(tools::createShelterLayer(0, std::nullopt,
                                       [weak](eng::Widget&) {
                                           if (auto* v = alive(weak)) v->closeLists();
                                       }),
             -1);
    setText(part("bg.Panel_type"), "Text_type", "道具");
    // The type is fixed to one value, so its arrow is hidden and its panel takes no touches.
    show(part("bg.Panel_type"), "Image_arrow", false);
    if (auto* type = dynamic_cast<eng::Widget*>(part("bg.Panel_type")))
        type->setTouchEnabled(false);

    eng::Node* field = part("bg.Panel_num.TextField_num");
    if (auto tf = field ? std::dynamic_pointer_cast<eng::TextField>(field->self()) : nullptr) {
        tools::EditBoxRecord record;
        record.textField = tf;
        record.inputMode = eng::EditBox::InputMode::ANY;
        record.holderColor = kPlaceholderColour;
        // The layout's text field is handed over to get an edit box for it. The result may be
        // null, which is why later uses of box_ test it first.
        box_ = tools::temptToEditBox1(record);
        if (box_) {
            tools::bindEditBoxHandler(*box_, [weak](const std::string& event, eng::EditBox& b) {
                if (auto* v = alive(weak)) v->onBoxEvent(event, b);
            });
        }
    }
    // The row template is taken once, before the list can be opened; without it showItemList
    // returns and the list stays closed.
    rowTpl_ = rows::takeTemplate(part("bg.Panel_list.ScrollView_list"), "Panel_row");
    closeLists();
    readCounts();
    // readCounts has sorted the props by now, so the first one is the prop the player owns most
    // of.
    current_ = props_.empty() ? 0 : props_.front().id;
    refreshItemView();
}

void SongLiLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

// Rebuilds the list from the bag's present counts. The order may change with them, so the choice
// is kept as an id in current_ and not as an index or pointer into props_.
void SongLiLayer::readCounts() {
    props_.clear();
    const auto& bag = G::MainGame().get<BagDataMgr>();
    for (const PropDef& d : kPropTable) props_.push_back({d.id, d.name, bag.getGoodsNum(d.id)});
    sortProps(props_);
}

void SongLiLayer::refreshItemView() {
    eng::Node* title = part("bg.Panel_gift");
    const Prop* p = prop(current_);
    setText(title, "Text_name", p ? p->name : "");
    setText(title, "Text_note", p ? noteOf(p->owned) : "");
    // The note right after the name.
    auto* name = title ? dynamic_cast<eng::Text*>(title->getChildByName("Text_name")) : nullptr;
    // This runs after both texts are set, because the name's width depends on its text. A name at
    // x 20 that is 60 wide puts the note at 84.
    if (eng::Node* note = title ? title->getChildByName("Text_note") : nullptr; note && name)
        note->setPositionX(name->getPositionX() + name->getContentSize().width + 4);
    // With fewer than two props there is nothing to choose, so the arrow goes and the title stops
    // taking touches.
    const bool several = props_.size() >= 2;
    show(title, "Image_arrow", several);
    if (auto* w = dynamic_cast<eng::Widget*>(title)) w->setTouchEnabled(several);
}

void SongLiLayer::closeLists() {
    if (eng::Node* list = part("bg.Panel_list")) list->setVisible(false);
    // The arrow is flipped to -1 while the list is closed; showItemList sets it to 1.
    if (eng::Node* arrow = part("bg.Panel_gift.Image_arrow")) arrow->setScaleY(-1);
}

void SongLiLayer::onChosegift() {
    if (listOpen()) {
        closeLists();
        return;
    }
    showItemList();
}

void SongLiLayer::showItemList() {
    eng::Node* list = part("bg.Panel_list");
    eng::Node* scroll = part("bg.Panel_list.ScrollView_list");
    // Without its nodes or the row template, the method leaves before anything has been changed.
    if (!list || !scroll || !rowTpl_) return;
    auto* sv = dynamic_cast<eng::ScrollView*>(scroll);
    eng::Node* inner = scroll;
    while (eng::Node* old = inner->getChildByName(kRowName)) old->removeFromParent();
    // Two rows of 60 need 120 and fit as they are. Four would need 240, so the view stops at 180
    // while the inner container keeps the full 240 to scroll through.
    const float rowsHeight = kRowHeight * static_cast<float>(props_.size());
    const float height = std::min(rowsHeight, kMaxListHeight);
    const float width = rowTpl_->getContentSize().width;
    scroll->setContentSize({width, height});
    if (sv) sv->setInnerContainerSize({width, rowsHeight});
    // The list hangs under the title: its top stays where the layout put it.
    const float top = scroll->getPositionY() + scroll->getContentSize().height;
    scroll->setPositionY(top - height);
    if (eng::Node* bg = list->getChildByName("Image_listbg")) {
        bg->setContentSize({bg->getContentSize().width, height + kListPadding});
        bg->setPositionY(top - (height + kListPadding) / 2 + kListPadding / 2);
    }
    std::weak_ptr<eng::Node> weak = weak_from_this();
    for (std::size_t i = 0; i < props_.size(); ++i) {
        const Prop& p = props_[i];
        eng::NodePtr row = rowTpl_->clone();
        row->setName(kRowName);
        row->setVisible(true);
        // Positions count from the bottom, so the first prop gets the highest row: with two rows
        // of 60 it sits at y 60 and the second at 0.
        row->setPosition({0, rowsHeight - kRowHeight * static_cast<float>(i + 1)});
        row->setTag(p.id);
        const bool on = p.id == current_;
        setText(row.get(), "Text_name", p.name);
        setText(row.get(), "Text_note", noteOf(p.owned));
        colour(row.get(), "Text_name", on ? kCurrentColour : kOtherColour);
        colour(row.get(), "Text_note", on ? kCurrentColour : kOtherColour);
        show(row.get(), "Image_tick", on);
        // The dividing line is left out under the last row.
        show(row.get(), "Image_line", i + 1 < props_.size());
        if (auto* w = dynamic_cast<eng::Widget*>(row.get())) {
            w->setTouchEnabled(true);
            // The id is copied for the listener, since the reference p points into props_, which
            // readCounts clears and fills again.
            const int id = p.id;
            w->addClickEventListener([weak, id](eng::Node*) {
                tools::playPressButtonSound();
                if (auto* v = alive(weak)) v->choose(id);
            });
        }
        inner->addChild(row);
    }
    list->setVisible(true);
    if (eng::Node* arrow = part("bg.Panel_gift.Image_arrow")) arrow->setScaleY(1);
}

void SongLiLayer::choose(int propId) {
    // An id that is not in props_ is ignored, so current_ keeps naming a known prop.
    if (!prop(propId)) return;
    current_ = propId;
    closeLists();
    // The amount was typed for the previous prop, so both the stored number and the box start
    // again from nothing.
    amount_ = 0;
    if (box_) tools::setTextEx(*box_, "");
    refreshItemView();
}

void SongLiLayer::onBoxEvent(const std::string& event, eng::EditBox& box) {
    // Runs on each event of the box: anything outside the first run of digits is removed at once,
    // and the box is rewritten only when that changes its text.
    const std::string digits = firstDigits(box.getText());
    if (digits != box.getText()) box.setText(digits);
    if (event == "began") {
        // A box holding only zeros is emptied when editing starts, so the player need not delete
        // them. Text with too many digits also counts as 0 here and is cleared.
        if (amountOf(digits).value_or(0) <= 0) box.setText("");
        closeLists();
    } else if (event == "ended" || event == "return") {
        const auto n = amountOf(digits);
        // Too many digits stand for more than any bag holds: refused by the owned count.
        amount_ = n ? *n : std::numeric_limits<std::int64_t>::max();
        // The box shows the number as it was understood: "007" becomes "7". Text with too many
        // digits stays as typed, while amount_ holds the largest value, which onOK turns down.
        if (digits.empty()) {
            box.setText("");
        } else if (n) {
            box.setText(std::to_string(*n));
        }
    }
}

void SongLiLayer::onOK() {
    // While a gift is on its way, another confirmation is dropped, so one gift is not sent twice.
    if (sending_) return;
    closeLists();
    if (amount_ <= 0) {
        G::app().showFadeOnTop("请输入有效的数量");
        return;
    }
    const Prop* p = prop(current_);
    if (!p || p->owned < static_cast<double>(amount_)) {
        G::app().showFadeOnTop("你剩余的数量不足");
        return;
    }
    // The amount and the prop are copied before the input is cleared, because the request and its
    // reply need the values that were confirmed.
    const std::int64_t amount = amount_;
    const int propId = current_;
    amount_ = 0;
    if (box_) tools::setTextEx(*box_, "");
    // The flag is set before the command goes out, so a reply clears it through onReply and cannot
    // be overtaken by this line.
    sending_ = true;
    std::weak_ptr<eng::Node> weak = weak_from_this();
    const int sent = send_("person", "send_mail",
                           Json{{"to_userid", friendUid_},
                                {"item_type", kPropKind},
                                {"item_id", propId},
                                {"item_count", amount}},
                           [weak, propId, amount](const NetReply& reply) {
                               // A confirmed gift leaves the bag, also when the popup was
                               // cancelled while the gift was on its way.
                               const bool given = takeOffBag(reply, propId, amount);
                               if (auto* v = alive(weak)) v->onReply(reply, given);
                           });
    // A queued gift goes after the next login and is answered then.
    if (!SendResult::answers(sent)) {
        sending_ = false;
        G::app().showFadeOnTop(cmd::socket(0));
        closeView();
    }
}

bool SongLiLayer::takeOffBag(const NetReply& reply, int propId, std::int64_t amount) {
    // Only a reply with data and a "result" of 0 confirms the gift. A missing result reads as -1,
    // and the bag is left alone.
    if (!links::hasData(reply) || eng::json::getInt(*reply.data, "result", -1) != 0) return false;
    ItemChange change;
    change.type = ItemChange::kItem;
    change.itemid = propId;
    // The value stays positive; the update type says that it is to be subtracted.
    change.value = static_cast<double>(amount);
    change.updateType = EC_updateType::sub;
    applyItemChanges({change});
    return true;
}

// The bag change has been applied before this runs, so readCounts reads the counts after it. The
// flag "given" separates a confirmed gift from a reply that carries data but refuses it.
void SongLiLayer::onReply(const NetReply& reply, bool given) {
    sending_ = false;
    if (links::hasData(reply)) {
        if (given) {
            readCounts();
            refreshItemView();
            G::app().showFadeOnTop("赠送成功");
        } else {
            G::app().showFadeOnTop("赠送失败");
        }
    } else if (!links::serverError(reply, links::showServerError)) {
        G::app().showFadeOnTop(cmd::socket(reply.code));
    }
    closeView();
}

void SongLiLayer::onCancel() {
    closeLists();
    closeView();
}

}  // namespace fw
