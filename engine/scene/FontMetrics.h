// How wide a line of text is in a font. Labels lay their text out with it, so the headless
// host and the desktop agree on every size. The default measures deterministically (half
// the font size for a single-byte character, the whole size for any other); the desktop
// host installs one that measures its real fonts.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class FontMetrics {
  public:
    virtual ~FontMetrics() = default;
    // Width in points of one line of UTF-8 text.
    virtual float lineWidth(std::string_view text, const std::string& font, float size) = 0;
    // Height in points of one line.
    virtual float lineHeight(const std::string& font, float size) = 0;

    // The installed metrics (the fixed ones until a host installs others).
    static FontMetrics& get();
    // Installs `m` (not owned; nullptr restores the fixed ones); returns the previous one.
    static FontMetrics* set(FontMetrics* m);
};

class FixedFontMetrics final : public FontMetrics {
  public:
    float lineWidth(std::string_view text, const std::string& font, float size) override;
    float lineHeight(const std::string& font, float size) override;
};

}  // namespace eng
