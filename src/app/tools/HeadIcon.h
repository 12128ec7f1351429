// The signed-in player's avatar, downloaded through the image cache and shown inside an
// icon node, clipped to the shape of a template image.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace fw::tools {

// Empties the icon and, once the avatar is there (and the icon still on screen), puts the
// avatar in it clipped to the template, scaled to the template's size along its shorter
// side. Nothing without an icon or without an avatar address.
void cacheClipHeadIcon(const eng::NodePtr& icon, const std::string& templateImage);

}  // namespace fw::tools
