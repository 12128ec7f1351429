// Players' head pictures (avatars), downloaded through the image cache and shown in image
// views or inside icon nodes, clipped to the shape of a mask image.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"

namespace fw::tools {

// Players' heads in image views. Named values kept on the nodes: "url" (std::string) on a
// view while it waits for a download; "clipModel" (eng::SpritePtr) on a clipped head, the
// mask it is scaled to cover; "head" and "clipNode" (weak pointers) on an icon node that
// hosts a clipped head.
inline constexpr const char* kDefaultHead = "common/icons.png";

// Shows the address's picture: at once when cached, else the default head (the given one,
// or kDefaultHead when empty) until the download arrives. One download per address serves
// every view that waits for it and is tried four times at most; a view that meanwhile waits
// for another address, or was destroyed, is left alone. Only web addresses are fetched.
void cacheHeadIcon(const eng::ImageViewPtr& view, const std::optional<std::string>& address,
                   const std::string& defaultHead = {});

struct ClippedHead {
    eng::ImageViewPtr head;
    std::shared_ptr<eng::ClippingNode> clipNode;
};
// A head in the shape of a mask image, centred in the icon node (made once per icon node and
// reused), showing the address's picture; no address means the player's own head.
ClippedHead cacheClippingHeadIcon(const eng::NodePtr& icon,
                                  const std::optional<std::string>& address,
                                  const std::string& mask, const std::string& defaultHead = {});

// The cached picture's path, else kDefaultHead (the cache then downloads it for later);
// nothing for no address.
std::optional<std::string> getHead(const std::optional<std::string>& address);
// One path per address, kDefaultHead until the picture is there: cached ones at once,
// downloaded ones later in the same list.
std::shared_ptr<std::vector<std::string>> getHeadTab(const std::vector<std::string>& addresses);

}  // namespace fw::tools
