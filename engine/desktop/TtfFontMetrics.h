// Text measured with the real fonts, so that labels lay out on the desktop as they are
// drawn. Sizes are points of the design space; a font opened at a whole pixel size near
// the asked one is scaled to it.
#pragma once

#include "engine/desktop/FontCache.h"
#include "engine/scene/FontMetrics.h"

namespace eng {

class TtfFontMetrics final : public FontMetrics {
  public:
    explicit TtfFontMetrics(FontCache& fonts) : fonts_(fonts) {}

    float lineWidth(std::string_view text, const std::string& font, float size) override;
    float lineHeight(const std::string& font, float size) override;

  private:
    FontCache& fonts_;
};

}  // namespace eng
