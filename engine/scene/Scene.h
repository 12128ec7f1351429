// The root of what is on screen. The director runs one scene at a time.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
  public:
    static std::shared_ptr<Scene> create(std::string name = {});
    std::string_view getDescription() const override { return "Scene"; }

    // The view that fills the scene, when the client set one.
    Node* getRootView() const { return rootView_.lock().get(); }
    void setRootView(const NodePtr& view) { rootView_ = view; }

  private:
    std::weak_ptr<Node> rootView_;
};

using ScenePtr = std::shared_ptr<Scene>;

}  // namespace eng
