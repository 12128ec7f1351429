// Reward crediting and the reward flight. A list of rewards is credited to the balances at
// once; then a burst of small currency icons flies from where the reward was earned to the
// currency's counter in the lobby's top bar. Every landing pulses the counter, the last one
// redraws it and shows a floating label with the amount, and then the caller's callback runs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"

namespace eng {
class Node;
}

namespace fw {

// One reward to credit and fly.
struct FlyAwardItem {
    int uiType = 0;                     // an EC_wPoskey kind; other numbers are skipped
    eng::Json count;                    // the amount, a number or numeric text
    std::optional<eng::Vec2> startpos;  // world position; the screen centre when absent
    bool isWX = false;                  // a red amount labelled in yuan

    // Written by the crediting step.
    std::optional<eng::Vec2> pos;  // the end point: the counter's registered position
    bool ismove = false;           // the flight ends with the floating label
    eng::Json count1;              // the voucher amount of a merged redrb entry

    // {uiType, count, startpos: {x, y} or [x, y], isWX}, as the bus carries it.
    static FlyAwardItem fromJson(const eng::Json& j);
};
using FlyAwardList = std::vector<FlyAwardItem>;

namespace tools {

inline constexpr const char* kFlightSound = "sound/Hardworking1.mp3";
inline constexpr const char* kSingleFlightSound = "sound/meirilingqian.mp3";
inline constexpr const char* kLabelViewPath = "app.lobby.popui.kejizhi";
inline constexpr int kBonusStyle = 5;

// Credits the list at once and flies it. `callfunc` runs exactly once: when the last icon
// of the last flown entry lands, or at once when nothing flies. `parent`, when given, is
// the node the icons fly in (its origin at the screen centre).
void onLimitedTimeLayer(FlyAwardList data, std::function<void()> callfunc = {},
                        eng::Node* parent = nullptr);

// Flies one prepared entry in the style numbered `index`.
void onLimitedTimeType(int index, const FlyAwardItem& data, std::function<void()> callfunc,
                       std::optional<eng::Vec2> startpos, bool play, eng::Node* parent);

// One flight in the bonus style.
struct BonusFlight {
    std::optional<int> uitype;        // the kind; one icon and its own sound without one
    eng::Json num;                    // the amount on the label
    eng::Json num1;                   // the second amount of a redrb label
    std::optional<eng::Vec2> endpos;  // world end point
    bool isMove = false;              // show the label
    std::function<void()> callfunc;
    std::optional<eng::Vec2> startpos;  // world start point; the screen centre when absent
    bool play = false;                  // skip the start sound (another flight plays it)
    eng::Node* parent = nullptr;        // the running scene when absent
};
void onLimitedTimeBonusLayer(const BonusFlight& flight);

// The floating label of a flight's amounts at `labelEnd`, in `node` at `depth` (at the screen
// centre when the flight has no parent).
void showFlightLabel(const BonusFlight& flight, eng::Vec2 labelEnd, eng::Node& node, int depth);

// Flies one icon from the start to the end point in the node (both in its space): out to a
// random spread point, a wait of `waitTime`, the curve, a last scale; then it removes
// itself and `endfunc` runs, 1.65 s plus the wait after the call.
void bezierTest(std::optional<int> uitype, std::optional<eng::Vec2> startpos,
                std::optional<eng::Vec2> endpos, double waitTime, std::function<void()> endfunc,
                eng::Node* parent);

}  // namespace tools
}  // namespace fw
