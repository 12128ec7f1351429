/*
 * Turns lines of text into white surfaces and measurements with SDL_ttf, opening fonts on demand.
 * A name is first resolved to a file path, the file's bytes are read into memory, and a font is
 * opened over those bytes for one combination of size, style and outline. Measuring and rendering
 * both start by cutting the line into runs, so they agree on which font supplies each character.
 * Open fonts are limited in number and closed by age, while file contents, resolved names and line
 * skips stay for the cache's lifetime.
 */
#include "engine/desktop/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <utf8.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// The unit separator keeps the path apart from the numbers: "a.ttf" at 24 px, style 1, no outline
// gives "a.ttf", the separator, then "24/1/0".
std::string fontKey(const std::string& path, int px, int style, int outline) {
    return path + '\x1f' + std::to_string(px) + '/' + std::to_string(style) + '/' +
           std::to_string(outline);
}

// Only the extension decides, in any case: "Ziti.TTF" passes, while "Arial" has no dot and fails,
// which sends it to the default font.
bool looksLikeFontFile(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

std::string validUtf8(std::string_view text) {
    std::string out;
    // Valid text is returned as it is; otherwise each bad sequence becomes a replacement
    // character, because the unchecked decoding in runs() must not meet malformed bytes.
    if (utf8::find_invalid(text.begin(), text.end()) == text.end()) return std::string(text);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(out));
    return out;
}

SDL_Surface* blankSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Transparent white, so that blended glyph edges stay white.
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

}  // namespace

FontCache::FontCache(std::string defaultFontPath) : defaultPath_(std::move(defaultFontPath)) {}

FontCache::~FontCache() {
    // Open fonts still read from the buffers in bytes_, so they are closed here, before the
    // members are destroyed. This must also happen before SDL_ttf is shut down.
    for (auto& [key, f] : open_) TTF_CloseFont(f.font);
}

// The returned reference points into resolved_, whose entries are not erased, so it stays valid
// while other names are added.
const std::string& FontCache::resolve(const std::string& name) {
    auto it = resolved_.find(name);
    if (it != resolved_.end()) return it->second;
    std::string path;
    if (looksLikeFontFile(name)) {
        path = FileUtils::getInstance().fullPathForFilename(name);
        if (path.empty()) logDebug("font: " + name + " not found, using the default font");
    }
    // Covers three cases: a name without a font extension, a file that was not found, and one that
    // is unreadable or empty. The outcome is remembered, so a file that appears later under the
    // same name is not picked up.
    if (path.empty() || !fileBytes(path)) path = defaultPath_;
    return resolved_.emplace(name, path).first->second;
}

// Failures are stored too, as a null entry: the warning is logged once per path and the disk is
// not tried again.
const std::string* FontCache::fileBytes(const std::string& path) {
    auto it = bytes_.find(path);
    if (it != bytes_.end()) return it->second.get();
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<std::string> data;
    if (in) {
        std::ostringstream ss;
        ss << in.rdbuf();
        data = std::make_unique<std::string>(ss.str());
        if (data->empty()) data.reset();
    }
    if (!data) logWarn("font: cannot read " + path);
    return bytes_.emplace(path, std::move(data)).first->second.get();
}

// Returns a pointer the cache owns. It is good only until a later call opens enough other fonts
// for trim() to close this one, so callers must not keep it.
TTF_Font* FontCache::font(const std::string& path, int px, int style, int outline) {
    std::string key = fontKey(path, px, style, outline);
    auto it = open_.find(key);
    if (it != open_.end()) {
        it->second.lastUsed = ++uses_;
        return it->second.font;
    }
    const std::string* data = fileBytes(path);
    if (!data) return nullptr;
    // The stream does not copy the bytes, and the font goes on reading them while open; that is
    // why bytes_ keeps each file's content.
    SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
    // The 1 hands the stream to SDL_ttf, which closes it even when opening fails; the 0 picks the
    // first face of a collection.
    TTF_Font* f = rw ? TTF_OpenFontIndexRW(rw, 1, px, 0) : nullptr;
    if (!f) {
        logWarn("font: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontStyle(f, style);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    open_.emplace(key, Open{f, ++uses_});
    // The new font has the highest use count, so trimming cannot close the one about to be
    // returned.
    trim();
    return f;
}

void FontCache::trim() {
    while (open_.size() > kMaxOpenFonts) {
        auto oldest = std::min_element(
            open_.begin(), open_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        TTF_CloseFont(oldest->second.font);
        open_.erase(oldest);
    }
}

bool FontCache::hasDefaultFont() {
    return font(defaultPath_, 16, 0, 0) != nullptr;
}

std::vector<FontCache::Run> FontCache::runs(std::string_view text, const std::string& name, int px,
                                            int style, int outline) {
    std::vector<Run> out;
    if (text.empty() || px <= 0) return out;
    // Open the fill fonts first: opening the outline fonts may close the least used.
    const std::string& path = resolve(name);
    // One call asks for at most four fonts (named and default, each with and without outline).
    // They carry the latest use counts and eight may stay open, so none of them is closed before
    // the runs are returned.
    TTF_Font* primaryFill = font(path, px, style, 0);
    TTF_Font* fallbackFill = path == defaultPath_ ? primaryFill : font(defaultPath_, px, style, 0);
    if (!primaryFill) primaryFill = fallbackFill;
    if (!primaryFill) return out;
    TTF_Font* primary = outline > 0 ? font(path, px, style, outline) : primaryFill;
    TTF_Font* fallback =
        outline > 0 && fallbackFill ? font(defaultPath_, px, style, outline) : fallbackFill;
    if (!primary) primary = primaryFill;
    if (!fallback) fallback = primary;

    std::string valid = validUtf8(text);
    auto it = valid.begin();
    while (it != valid.end()) {
        auto start = it;
        std::uint32_t cp = utf8::unchecked::next(it);
        // The default font takes a character only when the named font lacks it and the default has
        // it. If neither does, the character stays with the named font and does not split the run.
        bool useFallback = fallback != primary && !TTF_GlyphIsProvided32(primaryFill, cp) &&
                           fallbackFill && TTF_GlyphIsProvided32(fallbackFill, cp);
        TTF_Font* f = useFallback ? fallback : primary;
        if (out.empty() || out.back().font != f) {
            out.push_back({{}, f, useFallback ? fallbackFill : primaryFill});
        }
        out.back().text.append(start, it);
    }
    return out;
}

int FontCache::width(std::string_view text, const std::string& name, int px, int style) {
    int total = 0;
    for (const Run& r : runs(text, name, px, style, 0)) {
        int w = 0, h = 0;
        // Sums the advances of the runs without outline; a run that can't be measured adds
        // nothing, and an empty line gives 0.
        if (TTF_SizeUTF8(r.fillFont, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

int FontCache::lineSkip(const std::string& name, int px) {
    if (px <= 0) return 0;
    const std::string& path = resolve(name);
    const std::string key = fontKey(path, px, 0, 0);
    if (auto it = skips_.find(key); it != skips_.end()) return it->second;
    TTF_Font* f = font(path, px, 0, 0);
    // A file that can be read but not opened as a font gets the default font's skip, stored under
    // the named file's key. When both fail, 0 is returned and not stored.
    if (!f) f = font(defaultPath_, px, 0, 0);
    if (!f) return 0;
    return skips_.emplace(key, TTF_FontLineSkip(f)).first->second;
}

SDL_Surface* FontCache::render(std::string_view text, const std::string& name, int px, int style,
                               int outline) {
    std::vector<Run> pieces = runs(text, name, px, style, outline);
    const SDL_Color white{255, 255, 255, 255};
    if (pieces.size() == 1)
        return TTF_RenderUTF8_Blended(pieces[0].font, pieces[0].text.c_str(), white);

    // Several fonts: lay the runs side by side on a common baseline.
    int ascent = 0, below = 0, width = 0;
    std::vector<int> advances;
    for (const Run& r : pieces) {
        int w = 0, h = 0;
        TTF_SizeUTF8(r.fillFont, r.text.c_str(), &w, &h);
        advances.push_back(w);
        width += w;
        ascent = std::max(ascent, TTF_FontAscent(r.fillFont));
        // Ascent and descent are maximised separately. With fonts of ascent 20 and height 25, and
        // ascent 16 and height 24, the line needs 20 above the baseline and 8 below.
        below = std::max(below, TTF_FontHeight(r.fillFont) - TTF_FontAscent(r.fillFont));
    }
    if (pieces.empty() || width <= 0) return nullptr;
    SDL_Surface* line = blankSurface(width + 2 * outline, ascent + below + 2 * outline);
    if (!line) return nullptr;
    int x = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Run& r = pieces[i];
        SDL_Surface* s = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), white);
        if (s) {
            // Lowers a run with a smaller ascent onto the common baseline: with a line ascent of
            // 20, a font of ascent 16 starts at y = 4. The outline margin needs no term here,
            // since each outlined run carries its own.
            SDL_Rect at{x, ascent - TTF_FontAscent(r.fillFont), s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, line, &at);
            SDL_FreeSurface(s);
        }
        // Steps by the advance without outline, so outlined neighbours overlap by their margins;
        // blending keeps the later one from erasing the earlier. A run that failed to render
        // leaves its gap.
        x += advances[i];
    }
    return line;
}

}  // namespace eng
