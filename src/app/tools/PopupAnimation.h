// The dark touch-swallowing backdrop that popups lie on, and the popup animations: open
// (grow from 0.9 while fading in), close (shrink to 0.9 while fading out) and shrink into a
// target node. The state of a running animation is kept on the animated node.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/ui/LayerColor.h"
#include "engine/ui/Widget.h"

namespace fw::tools {

// The tag of the backdrop an opened popup holds.
constexpr int kShelterTag = 7777;

// Named values kept on an animated node.
constexpr const char* kScaleType = "scaleType";  // int: 0 idle, 1 opened, 2 closing, 3 shrinking
constexpr const char* kInitScale = "initScale";  // float: the node's resting scale (1)
constexpr const char* kEndNode = "endNode";      // std::weak_ptr<eng::Node>: where a shrink goes

enum class ScaleKind { Open = 1, Close = 2, Shrink = 3 };

// A widget that takes and swallows every touch on it, with a black colour layer of its own
// size; opacity and colour pass on to the layer.
class ShelterLayer : public eng::Widget {
  public:
    static std::shared_ptr<ShelterLayer> create(std::uint8_t opacity, const eng::Size& size);
    ShelterLayer();
    std::string_view getDescription() const override { return "ShelterLayer"; }
    eng::LayerColor* getColorLayer() const { return layer_.get(); }

  protected:
    void onSizeChanged() override;

  private:
    eng::LayerColorPtr layer_;
};

// The backdrop: opacity 180 and four times the screen's size unless given; a click handler,
// when given, hears every click on it.
std::shared_ptr<ShelterLayer> createShelterLayer(
    std::optional<int> opacity = {}, std::optional<eng::Size> size = {},
    std::function<void(eng::Widget& backdrop)> onClick = {});

// Runs a popup animation on the node; gives the backdrop for an opening, else nothing.
// Nothing happens while a close or a shrink of the node runs, nor for a kind above 3.
// `backdropClick`, for an opening, makes a tap on the backdrop close the popup and then
// call it.
std::shared_ptr<ShelterLayer> viewScaleAction(eng::Node* node, std::function<void()> callback = {},
                                              int kind = 1,
                                              std::function<void()> backdropClick = {});

// The node a shrink of `node` goes towards.
void setEndNode(eng::Node& node, const eng::NodePtr& endNode);
eng::NodePtr getEndNode(eng::Node& node);

}  // namespace fw::tools
