/*
 * Shows one entry of the friend screens in detail, either the deeds done on a visit or a message
 * left behind. onCreate receives the entry and a flag choosing between the two, and fills the head
 * part for both. A message is drawn at once from the entry itself, while a visit asks
 * FriendDataMgr for its deeds after a short delay and showDetails adds the rows when the event
 * arrives. Those rows are clones of an item taken out of the layout's list.
 */
#include "app/friends/FriendDynamicDetailsLayer.h"

#include <cstdio>

#include "G.h"
#include "app/friends/FaceText.h"
#include "app/friends/FriendDataMgr.h"
#include "app/friends/FriendEvents.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/BadWords.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/scene/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

using eng::Json;

namespace {

const RegisterView<FriendDynamicDetailsLayer> registration(FriendDynamicDetailsLayer::kPath);

constexpr int kAskTag = 0x5d7a;
constexpr int kKinds = 7;

eng::Text* textAt(eng::Node* root, const std::string& path) {
    return root ? dynamic_cast<eng::Text*>(root->getChildByPath(path)) : nullptr;
}

// Kind 6 (everything stolen at once) is shown as kind 1; 0 for a kind outside 1..7.
int shownKind(int action) {
    // This check also guards the table lookup: a kind in 1..7 gives an index in 0..6.
    if (action < 1 || action > kKinds) return 0;
    return action == FriendDynamicDetailsLayer::Type_6 ? 1 : action;
}

}  // namespace

// Indexed by kind minus one, so the order matters. The sixth text isn't reached, because kind 6 is
// shown as 1, but it keeps the seventh in its place. The %s is replaced by detailText and not by a
// printf call.
const std::array<const char*, 7> FriendDynamicDetailsLayer::DetailsConfig = {
    "来你的牧场偷金币",
    "来你的牧场偷水，%s",
    "来你的牧场帮忙除虫，蔬菜健康成长",
    "来你的牧场帮忙除草，蔬菜获得更多营养",
    "来你的牧场帮忙浇水，蔬菜快速成长",
    "来你的牧场偷金币",
    "来你的牧场给你点赞了"};

std::string FriendDynamicDetailsLayer::detailText(int action, std::int64_t num) {
    const int kind = shownKind(action);
    if (kind == 0) return {};
    std::string text = DetailsConfig[static_cast<std::size_t>(kind - 1)];
    if (kind == Type_2) {
        const auto at = text.find("%s");
        // A positive `num` means water was really taken; otherwise the text says the dog bit the
        // thief. For kind 2, 30 gives the water text here and "-30g" in valueText, while 0 gives
        // the dog text and no value.
        text.replace(at, 2, num > 0 ? "水滴" : "但是被狗咬了");
    }
    return text;
}

std::string FriendDynamicDetailsLayer::valueText(int action, std::int64_t num) {
    return shownKind(action) == Type_2 && num > 0 ? "-" + std::to_string(num) + "g" : "";
}

std::string FriendDynamicDetailsLayer::clockText(std::int64_t tm) {
    constexpr std::int64_t kDay = 86400;
    // The second modulo keeps times before the epoch in range: a shifted time of -1 becomes 86399,
    // shown as 23:59:59.
    const std::int64_t s = ((tm + kZoneOffset) % kDay + kDay) % kDay;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                  static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    return buf;
}

FriendDynamicDetailsLayer::FriendDynamicDetailsLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { closeView(); });
    handle("onBtnGoLook", [this](const HandlerCall&) { onBtnGoLook(); });
}

// Gives null when there is no layout or the node isn't a list view, so callers must check.
eng::ListView* FriendDynamicDetailsLayer::list() const {
    return getResourceNode()
               ? dynamic_cast<eng::ListView*>(getResourceNode()->getChildByPath("bg.ListView"))
               : nullptr;
}

void FriendDynamicDetailsLayer::onCreate(const EventArgs& args) {
    if (args.json(0).is_object()) entry_ = args.json(0);
    const Json flag = args.json(1);
    // Anything but a boolean true opens the entry as a visit.
    isMessage_ = flag.is_boolean() && flag.get<bool>();
    eng::Node* root = getResourceNode();
    if (!root) return;
    buildHead();
    if (eng::Node* visitBtn = root->getChildByPath("bg.btnGoLook"))
        visitBtn->setVisible(!isMessage_);
    if (eng::Node* writerBtn = root->getChildByPath("bg.btnGoLook2"))
        writerBtn->setVisible(isMessage_);
    if (eng::ListView* l = list()) {
        l->setVisible(!isMessage_);
        l->setScrollBarEnabled(false);
        if (eng::Node* tpl = l->getChildByName("item")) {
            // The reference is taken before the item leaves its parent, which might otherwise have
            // been its last owner. Only then can the list be emptied without losing the template.
            rowTemplate_ = tpl->self();
            tpl->removeFromParent();
        }
        l->removeAllItems();
    }
    if (isMessage_) {
        buildMessage();
    } else {
        const std::int64_t key = eng::json::getInt(entry_, "key");
        // The callback captures just the key, so it needs nothing from the view when it runs.
        auto ask = eng::Sequence::create(
            {eng::DelayTime::create(kAskDelay), eng::CallFunc::create([key] {
                 G::MainGame().get<FriendDataMgr>().reqDynamicDetailsDataList(key);
             })});
        ask->setTag(kAskTag);
        runAction(ask);
    }
    connections.push_back(G::app().on(kReqDynamicDetailsDataList, [this] { showDetails(); }));
    // A failed entry and a deleted orchard both free the visit button again; without them it would
    // stay dead after the first press.
    connections.push_back(G::app().on(kEnterFOrchardFaild, [this] { isTouchBtnVisit_ = false; }));
    connections.push_back(G::app().on(kDeleteFOrchard, [this] { isTouchBtnVisit_ = false; }));
}

// Uses the root node unchecked, so it may only be called once onCreate has found one.
void FriendDynamicDetailsLayer::buildHead() {
    eng::Node* root = getResourceNode();
    if (eng::Node* head = root->getChildByPath("bg.head.Image_head")) {
        // An entry without an avatar shows the default one, never the player's own.
        tools::cacheClippingHeadIcon(head->self(), eng::json::getString(entry_, "head"), kHeadMask);
    }
    if (auto* frame = dynamic_cast<eng::ImageView*>(root->getChildByPath("bg.head.Image_frame"))) {
        frame->loadTexture(G::MainGame().get<PersonalCenterDataMgr>().getHead());
    }
    if (auto* name = textAt(root, "bg.head.Text_name"))
        name->setString(tools::subString(eng::json::getString(entry_, "name"), 10));
    if (auto* lv = textAt(root, "bg.head.Text_lv")) lv->setVisible(false);
}

void FriendDynamicDetailsLayer::buildMessage() {
    // The layout's text is only a model: its size, width, colour and position are copied to the
    // rich text, and then it is hidden.
    eng::Text* place = textAt(getResourceNode(), "bg.Text_msg");
    if (!place) return;
    const float size = place->getFontSize();
    RichTextFormat::Config config;
    config.fontSize = size;
    config.maxWidth = place->getContentSize().width;
    config.lineHeight = size + 25;
    config.sectionHeight = size + 3;
    const auto c = place->getTextColor();
    config.defaultColor = eng::Color3B{c.r, c.g, c.b};
    msg_ = RichTextFormat::create(config);
    // Anchored at its top left corner, so longer messages grow downwards from the place of the
    // model text.
    msg_->setAnchorPoint({0, 1});
    msg_->setPosition(place->getPosition());
    // The message is plain text with faces: bad words masked, then each face an image of
    // the fixed table; nothing in it is read as markup.
    msg_->setData(faces::markup(tools::changeContainBadWords(eng::json::getString(entry_, "msg"))));
    // Added to the model's own parent, because the copied position is relative to that node.
    place->getParent()->addChild(msg_);
    place->setVisible(false);
}

eng::NodePtr FriendDynamicDetailsLayer::detailRow(const Json& deed) const {
    eng::NodePtr row = rowTemplate_->clone();
    row->setVisible(true);
    const int action = static_cast<int>(eng::json::getInt(deed, "action"));
    const std::int64_t num = eng::json::getInt(deed, "num");
    const int kind = shownKind(action);
    // Each row holds a panel per kind and shows one of them. Kind 0 matches none, so an unknown
    // deed leaves all the numbered panels hidden.
    for (int k = 1; k <= kKinds; ++k) {
        eng::Node* panel = row->getChildByName("Panel_" + std::to_string(k));
        if (!panel) continue;
        panel->setVisible(k == kind);
        if (k != kind) continue;
        if (auto* t = textAt(panel, "Text_time"))
            t->setString(clockText(eng::json::getInt(deed, "tm")));
        auto* desc = textAt(panel, "Text_desc");
        if (desc) desc->setString(detailText(action, num));
        if (auto* value = textAt(panel, "Text_num")) {
            value->setString(valueText(action, num));
            value->setVisible(!value->getString().empty());
            // Must follow the description's setString, as its width depends on the text: at x 100
            // and 200 wide, the value starts at 300.
            if (desc) value->setPositionX(desc->getPositionX() + desc->getContentSize().width);
        }
    }
    return row;
}

void FriendDynamicDetailsLayer::showDetails() {
    eng::ListView* l = list();
    // The listener is registered for messages too, so an event caused by another request can
    // arrive here and must be ignored.
    if (!l || !rowTemplate_ || isMessage_) return;
    const Json& deeds = G::MainGame().get<FriendDataMgr>().getDynamicDetailsDataList();
    if (!deeds.is_array()) return;
    for (const Json& d : deeds) {
        if (d.is_object()) l->pushBackCustomItem(detailRow(d));
    }
}

void FriendDynamicDetailsLayer::onBtnGoLook() {
    if (isTouchBtnVisit_) return;
    // Set before the call, so a failure reported while it is still running can clear the flag
    // again.
    isTouchBtnVisit_ = true;
    G::MainGame().get<FriendInteractionDataMgr>().inFriendsOrchard(
        eng::json::getInt(entry_, "uid"));
    G::app().notify(kFriendCloseBannerAds);
}

}  // namespace fw
