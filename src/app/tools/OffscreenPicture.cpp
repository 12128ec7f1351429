/*
 * Renders part of a layout copy into a hidden texture under the host and saves it, first detaching
 * the target of the previous call.
 */
#include "app/tools/OffscreenPicture.h"

namespace fw::tools {

bool drawToFile(eng::Node& host, eng::RenderTexturePtr& target, const eng::NodePtr& copy,
                eng::Node& content, const std::string& file) {
    const eng::Size size = copy->getContentSize();
    if (target) target->removeFromParent();
    target = eng::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                        eng::RenderTexture::PixelFormat::RGBA8888,
                                        eng::RenderTexture::DepthStencil::Depth24Stencil8);
    target->setVisible(false);
    target->addChild(copy);
    host.addChild(target);
    // Nothing is written when rendering fails; false covers either failure.
    return target->render(content) && target->saveToFile(file);
}

}  // namespace fw::tools
