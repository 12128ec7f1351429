/*
 * Keeps a root's fit as a property on the node and uses it to centre the holder and root on the
 * visible window. fitToScreen places the holder first, then resizes a Fill root and lays it out
 * again, and last anchors the root at the holder's origin.
 */
#include "engine/ui/ScreenFit.h"

#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace {

constexpr const char* kFitProp = "screenFit";

}  // namespace

std::optional<ScreenFit> screenFitNamed(const std::string& name) {
    if (name == "fill") return ScreenFit::Fill;
    if (name == "center") return ScreenFit::Center;
    return std::nullopt;
}

void setScreenFit(Node& root, ScreenFit fit) {
    root.setProp(kFitProp, fit);
}

std::optional<ScreenFit> getScreenFit(Node& root) {
    if (const ScreenFit* fit = root.prop<ScreenFit>(kFitProp)) return *fit;
    return std::nullopt;
}

Rect visibleWindow() {
    const Director* d = Director::getInstance();
    const Vec2 origin = d->getVisibleOrigin();
    const Size size = d->getVisibleSize();
    return {origin.x, origin.y, size.width, size.height};
}

Vec2 visibleCentre() {
    const Rect w = visibleWindow();
    return {w.getMidX(), w.getMidY()};
}

void fitToScreen(Node& holder, Node& root) {
    const std::optional<ScreenFit> fit = getScreenFit(root);
    if (!fit) return;
    const Node* parent = holder.getParent();
    // The centre is in world coordinates while a position is read in the parent's space, hence the
    // conversion; a holder without a parent takes it as it is.
    holder.setPosition(parent ? parent->convertToNodeSpace(visibleCentre()) : visibleCentre());
    const Size window = visibleWindow().size;
    // A root already at the window's size is not laid out again.
    if (*fit == ScreenFit::Fill && !(root.getContentSize() == window)) {
        root.setContentSize(window);
        LayoutComponent::doLayout(root);
    }
    root.setIgnoreAnchorPointForPosition(false);
    root.setAnchorPoint({0.5f, 0.5f});
    root.setPosition(0, 0);
}

}  // namespace eng
