/*
 * Plays a farm's messages as bullets sliding from right to left. Fetched and inserted messages
 * wait in queue_; update() moves the front one to a free lane through launch(), and landed()
 * records its id as played and returns its node to the pool for reuse. Replies arrive through app
 * events that are subscribed only while the node is entered. A change of owner goes through
 * resetUser(), which clears the queue and the lanes before asking for the new list.
 */
#include "app/friends/FlyMessage.h"

#include <algorithm>

#include "G.h"
#include "app/friends/FaceText.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/ServerLinks.h"
#include "app/network/HttpNetwork.h"
#include "app/network/NetEvents.h"
#include "app/tools/HeadIcon.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/base/Random.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

using eng::Json;

namespace {

// Above the highest priority of an occupied lane, which is 300 with three lanes, so an empty lane
// wins.
constexpr int kEmptyLane = 1000;
const eng::Color3B kTextColor{255, 253, 61};
const eng::Color4B kOutline{144, 57, 38, 255};

std::optional<std::int64_t> msgidOf(const Json& m) {
    auto it = m.find("msgid");
    if (it == m.end() || !it->is_number()) return std::nullopt;
    return it->get<std::int64_t>();
}

int processRandom(int lo, int hi) {
    return static_cast<int>(eng::random().range(lo, hi));
}

}  // namespace

std::shared_ptr<FlyMessage> FlyMessage::create(std::optional<std::int64_t> owner, bool friendMode,
                                               int lanes) {
    return std::make_shared<FlyMessage>(owner, friendMode, lanes);
}

std::shared_ptr<FlyMessage> FlyMessage::addTo(eng::Node& node, std::optional<eng::Vec2> position,
                                              int lanes) {
    auto fly = create(std::nullopt, false, lanes);
    const auto size = eng::Director::getInstance()->getVisibleSize();
    fly->setPosition(position.value_or(eng::Vec2{-size.width / 2, size.height / 2}));
    node.addChild(fly);
    return fly;
}

FlyMessage::FlyMessage(std::optional<std::int64_t> owner, bool friendMode, int lanes)
    : owner_(owner.value_or(links::ownUid())),
      friendMode_(friendMode),
      lanes_(std::clamp(lanes, 1, kMaxLanes)),
      lanesOf_(static_cast<std::size_t>(lanes_)),
      random_(processRandom) {
    fetch_ = [](std::int64_t who) {
        if (G::hasFrame()) G::HttpNetwork().requestLeaveMsgList(who);
    };
}

void FlyMessage::onEnter() {
    eng::Node::onEnter();
    // onExit() clears the subscriptions, so each new entry subscribes and asks for the list again.
    // An entry with subscriptions still in place does neither.
    if (subs_.empty() && G::hasApp()) {
        subs_.emplace_back(
            G::app().on(kLeaveMsgList,
                        [this](bool ok, const Json& r, std::int64_t id) { takeList(ok, r, id); }));
        subs_.emplace_back(
            G::app().on(kOtherLeaveMsgList, [this](bool ok, const Json& r, std::int64_t id) {
                if (friendMode_) takeList(ok, r, id);
            }));
        subs_.emplace_back(G::app().on(kInserrtMsgData, [this](const Json& m, bool forFriend) {
            if (forFriend == friendMode_) InsertMessageData(m);
        }));
        // Asked for after subscribing, so that even an immediate reply is heard.
        requestList();
    }
    scheduleUpdate();
}

void FlyMessage::onExit() {
    subs_.clear();
    unscheduleUpdate();
    eng::Node::onExit();
}

void FlyMessage::requestList() {
    if (fetch_) fetch_(owner_);
}

void FlyMessage::takeList(bool ok, const Json& reply, std::int64_t owner) {
    // A reply for another owner, for example one still under way when resetUser() was called, is
    // dropped.
    if (!ok || owner != owner_ || !reply.is_object()) return;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return;
    auto list = data->find("MessageList");
    if (list == data->end() || !list->is_array()) return;
    // Without local data the mark is -1, so ids from 0 upwards count as not yet played.
    const std::int64_t stored = G::hasLocalData() ? G::LocalData().getLeaveMsgID(owner_) : -1;
    Json fresh = Json::array();
    for (const Json& m : *list) {
        if (!m.is_object()) continue;
        // Messages without a numeric id are skipped, since they cannot be compared with the mark.
        if (auto id = msgidOf(m); id && *id > stored) fresh.push_back(m);
    }
    InitMessageData(fresh);
}

void FlyMessage::InitMessageData(const Json& list) {
    if (!list.is_array()) return;
    std::vector<Json> sorted(list.begin(), list.end());
    // The stable sort keeps the order of the reply for equal ids.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
        return msgidOf(a).value_or(0) < msgidOf(b).value_or(0);
    });
    // The visitor's own messages (they have no number) are not in any list yet: keep them.
    std::deque<Json> next(sorted.begin(), sorted.end());
    for (Json& own : queue_) {
        if (!msgidOf(own)) next.push_back(std::move(own));
    }
    queue_ = std::move(next);
}

void FlyMessage::InsertMessageData(const Json& messages) {
    if (messages.is_array()) {
        for (const Json& m : messages) {
            if (m.is_object()) queue_.push_back(m);
        }
    } else if (messages.is_object()) {
        queue_.push_back(messages);
    }
}

void FlyMessage::resetUser(std::optional<std::int64_t> owner) {
    owner_ = owner.value_or(links::ownUid());
    queue_.clear();
    for (auto& lane : lanesOf_) {
        for (Bullet& b : lane) {
            // Stopping the actions also drops the pending landed() call, which would otherwise
            // take a bullet from a lane already emptied.
            b.node->stopAllActions();
            b.node->setVisible(false);
            b.msgid.reset();
            pool_.push_back(std::move(b));
        }
        // The bullets were moved into the pool; this removes the hollow entries left behind.
        lane.clear();
    }
    requestList();
}

float FlyMessage::screenWidth() const {
    return eng::Director::getInstance()->getVisibleSize().width;
}

// An occupied lane becomes free once the right end of its last bullet is inside the screen. Among
// such lanes the lowest number wins: with three lanes, lane 1 scores 300 and lane 3 scores 100. If
// lane 1 is free but occupied, lane 2 empty and lane 3 blocked, the scores are 300, 1000 and -1,
// so lane 2 is taken. With every lane blocked nothing is returned.
std::optional<int> FlyMessage::chooseLane() const {
    std::optional<int> best;
    int bestPriority = 0;
    for (int lane = 1; lane <= lanes_; ++lane) {
        const auto& bullets = lanesOf_[static_cast<std::size_t>(lane - 1)];
        int priority = -1;
        if (bullets.empty()) {
            priority = kEmptyLane;
        } else if (const Bullet& last = bullets.back();
                   last.node->getPositionX() + last.length < screenWidth()) {
            priority = (lanes_ - lane + 1) * 100;
        }
        if (priority > bestPriority) {
            bestPriority = priority;
            best = lane;
        }
    }
    return best;
}

// Starts beyond the right edge, by at least 30 more for each further lane, so that the lanes do
// not run in step. Behind another bullet the start is 100 to 200 past its end, unless that point
// is already on screen. On a screen 750 wide, an end at 700 gives 800 to 900, while an end at 500
// gives 600 to 700 and so falls back to the edge position.
float FlyMessage::startX(int lane) {
    const float free = screenWidth() + static_cast<float>(random_((lane - 1) * 30, 200));
    const auto& bullets = lanesOf_[static_cast<std::size_t>(lane - 1)];
    if (bullets.empty()) return free;
    const Bullet& last = bullets.back();
    const float behind =
        last.node->getPositionX() + last.length + 100.f + static_cast<float>(random_(0, 100));
    return behind < screenWidth() ? free : behind;
}

void FlyMessage::update(float /*dt*/) {
    if (queue_.empty()) return;
    // With no lane free the message stays at the front of the queue and is tried again next frame.
    if (auto lane = chooseLane()) {
        Json message = std::move(queue_.front());
        queue_.pop_front();
        launch(*lane, std::move(message));
    }
}

FlyMessage::Bullet FlyMessage::takeNode() {
    if (!pool_.empty()) {
        Bullet b = std::move(pool_.front());
        pool_.erase(pool_.begin());
        return b;
    }
    Bullet b;
    b.node = eng::LayoutLoader::createNode(kLayout);
    // The layout's text serves only as a pattern: the rich label takes over its font size,
    // horizontal anchor and position, and then the text is removed.
    auto* text = dynamic_cast<eng::Text*>(b.node->getChildByName("Text_1"));
    const float size = text ? text->getFontSize() : 26.f;
    b.label = RichTextFormat::create(size, screenWidth() * 10.f);
    b.label->setDefaultColor(kTextColor);
    b.label->enableOutline(kOutline, 2.f);
    b.label->setConvertBadWords(true);
    if (auto* bg = b.node->getChildByName("textbg"))
        b.label->setLineHeight(bg->getContentSize().height);
    if (text) {
        b.label->setAnchorPoint({text->getAnchorPoint().x, 0.5f});
        b.label->setPosition(text->getPosition());
        text->removeFromParent();
    }
    b.node->addChild(b.label);
    addChild(b.node);
    return b;
}

void FlyMessage::launch(int lane, Json message) {
    Bullet b = takeNode();
    b.msgid = msgidOf(message);
    // Line breaks go before the faces are read, so a code split by one is joined again.
    b.label->setData(faces::markup(faces::oneLine(eng::json::getString(message, "msg", ""))));
    const float labelWidth = b.label->getRaleW();
    b.length = labelWidth + kBackgroundExtra;
    if (auto* bg = b.node->getChildByName("textbg")) {
        bg->setContentSize({b.length, bg->getContentSize().height});
    }
    const float y = -kLaneHeights[lane - 1];
    const float x = startX(lane);
    b.node->setPosition(x, y);
    b.node->setVisible(true);
    if (auto* head = b.node->getChildByName("headNode")) {
        tools::cacheClippingHeadIcon(head->shared_from_this(),
                                     eng::json::getString(message, "head", ""), kHeadMask);
    }
    // The duration is distance over kSpeed, so all bullets move equally fast. From x = 800 with a
    // label of 200 on a screen 750 wide, endX is -950 and the trip takes 1750 / 100 = 17.5
    // seconds.
    const float endX = -labelWidth - screenWidth();
    // Taken before the bullet is moved into its lane, because b.node is empty afterwards.
    eng::Node* node = b.node.get();
    lanesOf_[static_cast<std::size_t>(lane - 1)].push_back(std::move(b));
    node->runAction(eng::Sequence::create({eng::MoveTo::create((x - endX) / kSpeed, {endX, y}),
                                           eng::CallFunc::create([this, lane] { landed(lane); })}));
}

void FlyMessage::landed(int lane) {
    auto& bullets = lanesOf_[static_cast<std::size_t>(lane - 1)];
    if (bullets.empty()) return;
    // The first bullet is the one that landed: each starts beyond the right end of the one before
    // it and moves at the same speed, so a lane finishes in launch order.
    Bullet b = std::move(bullets.front());
    bullets.erase(bullets.begin());
    b.node->setVisible(false);
    b.node->setPosition(screenWidth() * 2.f, b.node->getPositionY());
    // The ids rise with each message, but lanes end out of order: keep the highest played,
    // so that nothing plays twice on the next visit.
    if (b.msgid && G::hasLocalData()) {
        auto& local = G::LocalData();
        if (*b.msgid > local.getLeaveMsgID(owner_)) local.setLeaveMsgID(owner_, *b.msgid);
    }
    b.msgid.reset();
    pool_.push_back(std::move(b));
}

}  // namespace fw
