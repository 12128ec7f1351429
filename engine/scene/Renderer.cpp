/*
 * Records draw and clip commands in one list, then replays them on a Renderer. The public add,
 * clip and stencil methods append through push, and render leaves the list as it is, so clear has
 * to run before the next tree walk. Commands hold raw node pointers, so queued nodes must stay
 * alive until render returns.
 */
#include "engine/scene/Renderer.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

void RenderQueue::push(Command c) {
    c.order = static_cast<std::uint32_t>(commands_.size());
    commands_.push_back(c);
}

void RenderQueue::add(Node* node, const AffineTransform& toWorld) {
    push({Kind::Draw, node->getGlobalZOrder(), 0, node, toWorld, {}});
}

void RenderQueue::pushClip(Node* owner, const Rect& rect, const AffineTransform& toWorld) {
    push({Kind::PushClip, owner->getGlobalZOrder(), 0, owner, toWorld, rect});
}

void RenderQueue::beginStencil(Node* owner, float alphaThreshold, bool inverted) {
    push(
        {Kind::BeginStencil, owner->getGlobalZOrder(), 0, owner, {}, {}, alphaThreshold, inverted});
}

void RenderQueue::endStencil(Node* owner) {
    push({Kind::EndStencil, owner->getGlobalZOrder(), 0, owner, {}, {}});
}

void RenderQueue::popClip(Node* owner) {
    push({Kind::PopClip, owner->getGlobalZOrder(), 0, owner, {}, {}});
}

void RenderQueue::render(Renderer& renderer) {
    bool allZero = std::all_of(commands_.begin(), commands_.end(),
                               [](const Command& c) { return c.globalZ == 0.f; });
    // With no depth set, the list is already in tree order and needs no sort. The sort must be
    // stable so that equal depths keep that order. Clip commands sort by their owner's depth: with
    // a clip at 0 around a node at 1, push and pop both run before that node draws.
    if (!allZero) {
        std::stable_sort(commands_.begin(), commands_.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    }
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Draw:
                c.node->draw(renderer, c.toWorld);
                break;
            case Kind::PushClip:
                renderer.pushClipRect(c.clip, c.toWorld);
                break;
            case Kind::BeginStencil:
                renderer.beginStencil(c.alphaThreshold, c.inverted);
                break;
            case Kind::EndStencil:
                renderer.endStencil();
                break;
            case Kind::PopClip:
                renderer.popClip();
                break;
        }
    }
}

}  // namespace eng
