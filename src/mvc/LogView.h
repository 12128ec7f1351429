// The in-app log view: every line of the log in a scrolling list over a dark backdrop,
// hidden again by a tap beside it. A debugging aid that nothing in the game opens.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace fw {

class LogView {
  public:
    static constexpr int kDepth = 50000;
    static constexpr int kCloserDepth = 65534;

    // Shows a copy of the lines, taken now, on the running scene.
    void show(const std::deque<std::string>& lines);
    bool isShown() const;

  private:
    void build(eng::Scene& scene);

    std::weak_ptr<eng::Node> holder_;
    std::weak_ptr<eng::Node> closer_;
    std::weak_ptr<eng::Node> list_;
    std::shared_ptr<std::deque<std::string>> lines_ = std::make_shared<std::deque<std::string>>();
};

}  // namespace fw
