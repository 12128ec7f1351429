// Fonts by file and pixel size for drawing and measuring text. A font is named by its file
// ("fonts/ziti.ttf", found through the search list); a name that is no readable file (a
// system font name, or nothing) stands for the default font, and characters a font lacks
// are taken from the default font, which holds the CJK characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
  public:
    // Style bits, as the font library numbers them.
    static constexpr int kBold = 0x01;
    static constexpr int kUnderline = 0x04;

    explicit FontCache(std::string defaultFontPath);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // A piece of a line drawn with one font.
    struct Run {
        std::string text;
        TTF_Font* font;      // with the outline asked for
        TTF_Font* fillFont;  // the same without outline, for advances
    };
    // The line cut into runs of the named font and of the default font where the named
    // one has no glyph. Empty when no font can be opened or the text is empty.
    std::vector<Run> runs(std::string_view text, const std::string& name, int px, int style = 0,
                          int outline = 0);

    // Width of the line in pixels.
    int width(std::string_view text, const std::string& name, int px, int style = 0);
    // Distance between two lines in pixels.
    int lineSkip(const std::string& name, int px);

    // The line in white (with its alpha) on a transparent surface, or its outline of
    // `outline` pixels, whose surface is 2 × outline larger each way with the glyphs at
    // (outline, outline). The caller frees it; nullptr for an empty line.
    SDL_Surface* render(std::string_view text, const std::string& name, int px, int style = 0,
                        int outline = 0);

    // Whether the default font could be opened at all.
    bool hasDefaultFont();

    const std::string& defaultFontPath() const { return defaultPath_; }

    // Fonts kept open at once; the least recently used are closed beyond that (each size of
    // a face holds its own tables; a line once drawn is kept as a texture, so a font is
    // needed again only for new text).
    static constexpr std::size_t kMaxOpenFonts = 8;

  private:
    struct Open {
        TTF_Font* font;
        std::uint64_t lastUsed;
    };

    const std::string& resolve(const std::string& name);
    TTF_Font* font(const std::string& path, int px, int style, int outline);
    const std::string* fileBytes(const std::string& path);
    void trim();

    std::string defaultPath_;
    std::unordered_map<std::string, std::string> resolved_;                // name -> file path
    std::unordered_map<std::string, std::unique_ptr<std::string>> bytes_;  // path -> content
    std::unordered_map<std::string, Open> open_;                           // key -> font
    std::unordered_map<std::string, int> skips_;  // key -> line skip, kept past the font
    std::uint64_t uses_ = 0;
};

}  // namespace eng
