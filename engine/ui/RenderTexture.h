// An off-screen picture (posters): a node of a given size in pixels that draws nothing on
// screen; what it is asked to render (its own children, say) is drawn into an image of its
// size through the renderer's off-screen target, one point a pixel, and can be saved as a
// PNG or JPEG file. A renderer that cannot draw off screen (the headless host has none)
// makes rendering and saving fail.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

namespace eng {

class RenderTexture : public Node {
  public:
    // The pixel formats of a target; the picture is always 8-bit RGBA.
    enum class PixelFormat { RGBA8888 };
    // Depth and stencil of the target (kept for callers that name them; drawing needs none).
    enum class DepthStencil { None, Depth24Stencil8 };

    static std::shared_ptr<RenderTexture> create(int width, int height,
                                                 PixelFormat format = PixelFormat::RGBA8888,
                                                 DepthStencil depth = DepthStencil::None);
    std::string_view getDescription() const override { return "RenderTexture"; }

    // Draws `content` with what it holds, placed as it stands in this node's space (bottom
    // left at the picture's bottom left), over `clear`. False when the director has no
    // renderer that draws off screen.
    bool render(Node& content, Color4B clear = {0, 0, 0, 0});
    // Writes the last picture rendered to `file` under the writable directory; the name's
    // extension (".jpg", ".jpeg") chooses JPEG, any other PNG. False when nothing was
    // rendered or the file cannot be written.
    bool saveToFile(const std::string& file, int quality = 90);
    const PixelImage& picture() const { return picture_; }

    // Its picture is not drawn on screen, nor are its children.
    void visit(RenderQueue& queue, const AffineTransform& parentToWorld) override;

  private:
    PixelImage picture_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace eng
