// The marquee bar a view adds with addMarquee. (Least form until the marquee is built: it
// keeps its options and the lines it was handed, and asks its refill for lines.)
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/base/Json.h"
#include "engine/scene/Node.h"

namespace fw {

class RollBarWidget : public eng::Node {
  public:
    struct Options {
        int uiType = 1;
        bool bAutoHide = false;
        int sysModel = 1;  // 0 no system messages, 1 lines and system messages, 2 system only
        int rollModel = 0;
        int lineCount = 1;
        std::optional<eng::Size> showSize;
        std::optional<float> lineOffsetH;
        // Called with the system mode whenever the bar needs lines.
        std::function<void(int sysModel)> callback;
    };

    static std::shared_ptr<RollBarWidget> create(Options options) {
        auto bar = std::make_shared<RollBarWidget>();
        bar->options_ = std::move(options);
        return bar;
    }

    const Options& getOptions() const { return options_; }
    // Asks the refill for lines.
    void refill() {
        if (options_.callback) options_.callback(options_.sysModel);
    }
    void setRollBarMessage(const eng::Json& lines) { lines_ = lines; }
    // The lines last handed over; none before the first.
    const std::optional<eng::Json>& getMessages() const { return lines_; }

  private:
    Options options_;
    std::optional<eng::Json> lines_;
};

}  // namespace fw
