/*
 * Collects the draws of a node into a queue, plays them into the renderer's off-screen target and
 * keeps the image for saveToFile. The renderer is looked up through the director at each call, and
 * both steps return false without one.
 */
#include "engine/ui/RenderTexture.h"

#include <algorithm>
#include <cctype>

#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

Renderer* renderer() {
    Director* d = Director::peekInstance();
    return d ? d->getRenderer() : nullptr;
}

// Lowers the name but not the suffix, so suffixes must be given in lower case; "A.JPG" then
// matches ".jpg".
bool endsWith(std::string name, const std::string& suffix) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height, PixelFormat,
                                                     DepthStencil) {
    auto rt = std::make_shared<RenderTexture>();
    rt->setContentSize(
        {static_cast<float>(std::max(0, width)), static_cast<float>(std::max(0, height))});
    return rt;
}

// render collects through visit, so the content has to be another node, such as a child; the
// texture itself would add nothing to the queue.
void RenderTexture::visit(RenderQueue&, const AffineTransform&) {}

bool RenderTexture::render(Node& content, Color4B clear) {
    Renderer* r = renderer();
    const Size size = getContentSize();
    if (!r || size.width <= 0 || size.height <= 0) return false;
    // The content's parent space, seen from this node's space.
    AffineTransform toPicture = AffineTransform::identity();
    if (const Node* parent = content.getParent()) {
        // Read right to left: from the parent's space to the world, then into this node. For a
        // direct child the two cancel out, leaving just the child's own placement.
        toPicture = getWorldToNodeTransform() * parent->getNodeToWorldTransform();
    }
    RenderQueue queue;
    content.visit(queue, toPicture);
    if (!r->beginTarget(size, clear)) return false;
    queue.render(*r);
    PixelImage out;
    // picture_ is replaced after the target has closed well, so a failed render keeps the earlier
    // picture.
    if (!r->endTarget(out)) return false;
    picture_ = std::move(out);
    return true;
}

bool RenderTexture::saveToFile(const std::string& file, int quality) {
    Renderer* r = renderer();
    if (!r || picture_.empty() || file.empty()) return false;
    const ImageFormat format =
        endsWith(file, ".jpg") || endsWith(file, ".jpeg") ? ImageFormat::Jpeg : ImageFormat::Png;
    return r->saveImage(picture_, FileUtils::getInstance().getWritablePath() + file, format,
                        quality);
}

}  // namespace eng
