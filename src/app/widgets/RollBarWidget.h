// The marquee bar a view adds with addMarquee: the bar's background layout with the strip of
// scrolling lines (RollWidget) inside. It asks its refill for lines when it has entered the
// screen, when the last group of its lines starts and when everything has scrolled out;
// the refill answers, at once or later, with setRollBarMessage.
//
// Mode 0 shows one line over the layout's background; mode 1 shows several lines across the
// screen, every item over its own copy of the background, with the avatar of its message.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/widgets/RollWidget.h"
#include "engine/base/Json.h"
#include "engine/scene/Node.h"
#include "engine/ui/ImageView.h"

namespace fw {

class RollBarWidget : public eng::Node {
  public:
    struct Options {
        int uiType = 1;  // kind 7 has a layout of its own
        bool bAutoHide = false;
        int sysModel = 1;  // 0 no system messages, 1 lines and system messages, 2 system only
        int rollModel = 0;
        int lineCount = 1;
        std::optional<eng::Size> showSize;
        std::optional<float> lineOffsetH;
        // Called with the system mode whenever the bar needs lines.
        std::function<void(int sysModel)> callback;
    };
    // One copy of the bar's layout.
    struct Parts {
        eng::NodePtr root;
        eng::ImageView* background = nullptr;  // "Image_254"
        eng::Node* textArea = nullptr;         // "Panel_1"
        eng::Node* head = nullptr;             // "head", the avatar holder
        std::string maskPath;                  // the picture of "headmask"
    };

    static constexpr float kDefaultLineGap = 16;
    static constexpr float kMultiLineFontSize = 26;
    static constexpr float kItemExtraWidth = 10;

    static std::shared_ptr<RollBarWidget> create(Options options);
    std::string_view getDescription() const override { return "RollBarWidget"; }

    const Options& getOptions() const { return options_; }
    // Asks the refill for lines.
    void refill();
    // Hands the lines to the strip. With type 1 and a key naming a field, every message with
    // that field gets the remembered image put in front of the field's value.
    void setRollBarMessage(const eng::Json& lines, const std::string& key = {});
    // The lines last handed over; none before the first.
    const std::optional<eng::Json>& getMessages() const { return lines_; }
    // Type 1 remembers an image shown in front of each keyed message; no type forgets it.
    void setType(std::optional<int> type, std::string param = {});
    void showView(bool show);
    // Loads one copy of the layout; an empty root when it cannot be loaded.
    Parts initView(const Options& options) const;

    RollWidget* getStrip() const { return strip_.get(); }
    float getItemScale() const { return scale_; }

    void onEnterTransitionDidFinish() override;

  private:
    void buildSingle();
    void buildMulti();
    float dressItem(eng::Node& item, float width, const std::optional<std::string>& avatar);
    void onStripState(int state);

    Options options_;
    std::optional<eng::Json> lines_;
    std::optional<int> type_;
    std::string typeImage_;
    std::shared_ptr<RollWidget> strip_;
    float scale_ = 1;
};

}  // namespace fw
