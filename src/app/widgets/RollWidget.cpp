/*
 * Scrolls queued messages across one or more lines, recycling item nodes that have left the strip.
 * setMsg fills the queue; step, scheduled while the node is on screen, first moves the shown items
 * and then calls takeNext for lines with room, which picks a notice or a message for layoutItem to
 * place. State changes go to one handler, which may call setMsg from inside, so the queue can grow
 * in the middle of a step.
 */
#include "app/widgets/RollWidget.h"

#include <algorithm>

#include "app/manager/MarqueeData.h"
#include "engine/base/Random.h"

namespace fw {

namespace {

constexpr const char* kStepKey = "rollWidgetStep";
constexpr const char* kFont = "fonts/ziti.ttf";
constexpr const char* kHeadTag = "</head>";
constexpr eng::Color3B kTextColour{254, 255, 158};
constexpr eng::Color3B kNoticeColour{255, 0, 0};
constexpr float kEnterGap = 30;      // right of the strip's right edge
constexpr int kEmptyLineExtra = 60;  // at most, for the first item of an empty line
constexpr float kAvatarRoom = 120;   // for an item with an avatar
constexpr float kItemShiftY = -2;

bool isUrgent(const eng::Json& m) {
    return m.is_object() && eng::json::getInt(m, "msgType") == RollWidget::kUrgent;
}

// Cuts an avatar prefix off the content; its address when there was one.
std::optional<std::string> cutAvatar(std::string& content) {
    const std::size_t tag = std::char_traits<char>::length(kHeadTag);
    // Only a prefix at position 0 counts. "</head>a.png</head>Hi" gives "a.png" and leaves "Hi";
    // without the closing tag the content stays untouched.
    if (content.rfind(kHeadTag, 0) != 0) return std::nullopt;
    const std::size_t end = content.find(kHeadTag, tag);
    if (end == std::string::npos) return std::nullopt;
    std::string address = content.substr(tag, end - tag);
    content.erase(0, end + tag);
    return address;
}

}  // namespace

std::shared_ptr<RollWidget> RollWidget::create(float fontSize, int sysModel, eng::Size size,
                                               std::optional<MultiLine> lines) {
    return std::make_shared<RollWidget>(fontSize, sysModel, size, lines.value_or(MultiLine{}));
}

RollWidget::RollWidget(float fontSize, int sysModel, eng::Size size, MultiLine lines)
    : fontSize_(fontSize), sysModel_(sysModel), size_(size), gap_(lines.offsetH) {
    // At least one line must exist, as the layout divides by the number of lines and takeNext
    // subtracts one from it.
    lines_.resize(static_cast<std::size_t>(std::max(lines.count, 1)));
    if (lines_.size() > 1)
        for (Line& line : lines_)
            line.speed = static_cast<float>(eng::random().range(2500, 3500)) / 1000.f;
}

void RollWidget::enableOutline(eng::Color4B color, float width) {
    outline_ = std::make_pair(color, width);
}

void RollWidget::setState(int state) {
    // Stored before the handler runs: if the handler calls setMsg, the running state set there
    // must remain the final one.
    state_ = state;
    if (stateHandler_) stateHandler_(state);
}

void RollWidget::setMsg(const eng::Json& messages) {
    if (!messages.is_array()) return;
    // New urgent messages replace the waiting ones, so repeats do not pile up. This happens once,
    // before the loop, so that several urgent messages in one batch all survive.
    if (std::any_of(messages.begin(), messages.end(), isUrgent)) std::erase_if(queue_, isUrgent);
    for (const eng::Json& m : messages) {
        if (!m.is_object()) continue;
        if (!isUrgent(m)) {
            queue_.push_back(m);
            continue;
        }
        // A waiting A, B and an urgent U become A, U, U, U, B. With an empty queue the repeats go
        // to the front.
        const auto at = queue_.empty() ? queue_.begin() : queue_.begin() + 1;
        queue_.insert(at, kUrgentRepeats, m);
    }
    if (!queue_.empty()) setState(kRunning);
}

bool RollWidget::isDry() const {
    if (!queue_.empty()) return false;
    for (const Line& line : lines_)
        for (const Item& item : line.pool)
            if (item.node->isVisible()) return false;
    return true;
}

void RollWidget::onEnter() {
    eng::Node::onEnter();
    schedule([this](float) { step(); }, kStep, kStepKey);
}

void RollWidget::onExit() {
    // The queue and the items are kept, so scrolling picks up where it stopped at the next
    // onEnter.
    unschedule(kStepKey);
    eng::Node::onExit();
}

void RollWidget::step() {
    for (Line& line : lines_) {
        for (std::size_t i = 0; i < line.pool.size(); ++i) {
            Item& item = line.pool[i];
            if (!item.node->isVisible()) continue;
            item.node->setPositionX(item.node->getPositionX() - line.speed);
            // The position is the item's left edge, so an item 200 wide is gone at -200.
            if (item.node->getPositionX() > -item.width) continue;
            item.node->setVisible(false);
            checkDry();
        }
    }
    // The next item may enter once the last one's right edge is this far in: a strip of 800 at
    // font size 26 gives 800 - 104 = 696.
    const float room = size_.width - 4 * fontSize_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const Item* last = line.last ? &line.pool[*line.last] : nullptr;
        if (!last || !last->node->isVisible() || last->node->getPositionX() + last->width <= room)
            takeNext(i);
    }
}

void RollWidget::takeNext(std::size_t line) {
    if (sysModel_ == 1 || sysModel_ == 2) {
        if (auto notice = MarqueeData::popSystemMsg()) {
            // A notice is plain text, never markup.
            layoutItem(line, RichTextFormat::escape(notice->content), kNoticeColour);
            return;
        }
    }
    // Mode 2 ends here, so its queued messages are never shown.
    if (sysModel_ != 0 && sysModel_ != 1) return;
    if (queue_.empty()) return;
    const std::string content = eng::json::getString(queue_.front(), "content");
    queue_.pop_front();
    // The content is already copied and popped, since the handler may change the queue. With three
    // lines this fires when two or fewer messages remain, and not again until setMsg sets the
    // state back to running.
    if (state_ == kRunning && queue_.size() <= lines_.size() - 1) setState(kLastGroup);
    layoutItem(line, content, std::nullopt);
}

RollWidget::Item& RollWidget::freeItem(Line& line) {
    for (std::size_t i = 0; i < line.pool.size(); ++i)
        if (!line.pool[i].node->isVisible()) {
            // Kept as an index, because a pointer would dangle when the pool grows.
            line.last = i;
            return line.pool[i];
        }
    Item item;
    item.node = eng::Node::create();
    addChild(item.node);
    RichTextFormat::setFont(kFont);
    item.label = RichTextFormat::create(fontSize_, 99999999.f, std::nullopt, fontSize_, fontSize_);
    if (outline_) item.label->enableOutline(outline_->first, outline_->second);
    item.label->setAnchorPoint({0, 0.5f});
    item.node->addChild(item.label);
    line.pool.push_back(std::move(item));
    line.last = line.pool.size() - 1;
    return line.pool.back();
}

void RollWidget::layoutItem(std::size_t index, const std::string& markup,
                            std::optional<eng::Color3B> colour) {
    std::string content = markup;
    std::optional<std::string> avatar = cutAvatar(content);
    Line& line = lines_[index];
    // Must be read before freeItem, which sets line.last.
    const bool wasEmpty = !line.last.has_value();
    Item& item = freeItem(line);
    item.avatar = avatar;
    item.label->setDefaultColor(colour.value_or(kTextColour));
    item.label->setData(content);
    item.label->setPosition(0, 0);

    const auto n = static_cast<float>(lines_.size());
    // Three lines in a height of 152 with a gap of 16 are 40 high each. The middle is 2, so the
    // lines lie at 54, -2 and -58, the first on top.
    const float height = (size_.height - gap_ * (n - 1)) / n;
    const float middle = n / 2 + 0.5f;
    const float y = kItemShiftY + (middle - static_cast<float>(index + 1)) * (height + gap_);
    float x = size_.width + kEnterGap;
    // Lines that start together from empty would otherwise all enter at the same spot.
    if (wasEmpty) x += static_cast<float>(eng::random().range(0, kEmptyLineExtra));
    if (avatar) x += kAvatarRoom;
    item.node->setPosition(x, y);
    item.node->setVisible(true);
    item.width = item.label->getRaleW();
    if (itemHandler_) {
        // The handler may hand the strip new lines: keep only what it answers.
        eng::NodePtr node = item.node;
        const float width = itemHandler_(*node, item.width, avatar);
        // The item is looked up again by its node, so no reference into the pool is relied on
        // after the handler has run.
        for (Item& held : lines_[index].pool)
            if (held.node == node) held.width = width;
    }
}

void RollWidget::checkDry() {
    if (!isDry()) return;
    // Makes each line count as empty again, so the next messages get their random start offset. It
    // precedes setState because the handler may refill the queue.
    for (Line& line : lines_) line.last.reset();
    setState(kDry);
}

}  // namespace fw
