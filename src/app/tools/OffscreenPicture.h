// A picture of a part of a layout drawn off screen and written to a file: what the share
// cards and the invitation poster save and share.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/RenderTexture.h"

namespace fw::tools {

// Draws `content` (a part of `copy`, a fresh copy of a layout filled for the picture) into a
// picture of the copy's size (8-bit RGBA over transparent black, with depth and stencil) and
// writes it to `file` under the writable directory. The target replaces `target` and stays,
// hidden, a child of `host`, holding the copy. Whether the file was written.
bool drawToFile(eng::Node& host, eng::RenderTexturePtr& target, const eng::NodePtr& copy,
                eng::Node& content, const std::string& file);

}  // namespace fw::tools
