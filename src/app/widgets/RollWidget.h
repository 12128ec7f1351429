// The strip of a marquee bar: a queue of messages shown on one or more lines, each message
// an item that enters at the right and scrolls left until it has left the strip. Urgent
// messages (msgType 1) go right behind the next message, three times; server notices (in
// system modes 1 and 2) go before everything else, in red.
//
// A message is a JSON object: "content" (rich-text markup, optionally led by an avatar
// prefix "</head>address</head>") and "msgType". The strip tells its state handler every
// change of state: 0 running, 1 the last group of the queue is being shown, 2 everything
// has scrolled out.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/widgets/RichTextFormat.h"
#include "engine/base/Json.h"
#include "engine/scene/Node.h"

namespace fw {

class RollWidget : public eng::Node {
  public:
    enum State { kRunning = 0, kLastGroup = 1, kDry = 2 };
    struct MultiLine {
        int count = 1;
        float offsetH = 0;
    };
    using StateHandler = std::function<void(int state)>;
    // The item, its laid-out width and its avatar address; answers the width to use.
    using ItemHandler = std::function<float(eng::Node& item, float width,
                                            const std::optional<std::string>& avatar)>;

    struct Item {
        eng::NodePtr node;
        std::shared_ptr<RichTextFormat> label;
        float width = 0;
        std::optional<std::string> avatar;
    };
    struct Line {
        std::vector<Item> pool;
        std::optional<std::size_t> last;  // the item shown last
        float speed = 3;                  // units per step
    };

    static constexpr float kStep = 1.f / 60;
    static constexpr int kUrgent = 1;
    static constexpr int kUrgentRepeats = 3;

    static std::shared_ptr<RollWidget> create(float fontSize, int sysModel, eng::Size size,
                                              std::optional<MultiLine> lines = {});
    RollWidget(float fontSize, int sysModel, eng::Size size, MultiLine lines);
    std::string_view getDescription() const override { return "RollWidget"; }

    void setMsg(const eng::Json& messages);
    void rollStateHandler(StateHandler handler) { stateHandler_ = std::move(handler); }
    void showItemHandler(ItemHandler handler) { itemHandler_ = std::move(handler); }
    // An outline for every label made afterwards.
    void enableOutline(eng::Color4B color, float width = 1);

    int getState() const { return state_; }
    const std::deque<eng::Json>& getQueue() const { return queue_; }
    const std::vector<Line>& getLines() const { return lines_; }
    float getFontSize() const { return fontSize_; }
    // Nothing waits in the queue and no item shows.
    bool isDry() const;

    void onEnter() override;
    void onExit() override;
    // One step of the scroll (run every kStep while the strip is on screen).
    void step();

  private:
    void setState(int state);
    void takeNext(std::size_t line);
    void layoutItem(std::size_t line, const std::string& content,
                    std::optional<eng::Color3B> colour);
    Item& freeItem(Line& line);
    void checkDry();

    float fontSize_;
    int sysModel_;
    eng::Size size_;
    float gap_;
    std::vector<Line> lines_;
    std::deque<eng::Json> queue_;
    int state_ = kRunning;
    StateHandler stateHandler_;
    ItemHandler itemHandler_;
    std::optional<std::pair<eng::Color4B, float>> outline_;
};

}  // namespace fw
