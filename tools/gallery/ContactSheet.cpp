/*
 * Lays captioned pictures out in a grid and renders the grid into one image. All pictures are
 * loaded and measured first, because the tallest scaled one sets the height of every row. The
 * sprites and labels then become children of one page, which is visited into a render queue and
 * drawn between beginTarget and endTarget.
 */
#include "gallery/ContactSheet.h"

#include <cmath>

#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Sprite.h"

namespace gallery {

namespace {

constexpr float kGap = 16.f;
constexpr float kCaption = 34.f;
constexpr float kFontSize = 18.f;
constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const eng::Color4B kPaper{236, 232, 222, 255};
const eng::Color4B kInk{60, 48, 36, 255};

}  // namespace

bool drawContactSheet(eng::Renderer& renderer, const std::vector<SheetEntry>& entries,
                      eng::PixelImage& out, int columns, float thumbWidth) {
    if (entries.empty() || columns <= 0) return false;
    std::vector<eng::SpritePtr> pictures;
    float thumbHeight = 0;
    for (const SheetEntry& e : entries) {
        auto s = eng::Sprite::create(e.picture);
        // A picture without a texture has zero width here; it skips the scaling, which would
        // divide by zero, but keeps its place so that pictures[i] still matches entries[i].
        const eng::Size px =
            s->getTexture() ? s->getTexture()->getContentSizeInPixels() : eng::Size{};
        if (px.width > 0) {
            s->setScale(thumbWidth / px.width);
            thumbHeight = std::max(thumbHeight, px.height * thumbWidth / px.width);
        }
        pictures.push_back(s);
    }
    // Rounds up: 7 entries in 6 columns give (7 + 5) / 6 = 2 rows.
    const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
    const float cellW = thumbWidth + kGap;
    const float cellH = thumbHeight + kCaption + kGap;
    const eng::Size sheet{std::ceil(columns * cellW + kGap), std::ceil(rows * cellH + kGap)};

    auto page = eng::LayerColor::create(kPaper, sheet.width, sheet.height);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const float x = kGap + static_cast<float>(i % columns) * cellW + thumbWidth / 2;
        // Rows are placed downwards from the sheet's top edge. With 150 high thumbnails cellH is
        // 200 and two rows make a sheet 416 high, so the rows start at 400 and 200.
        const float top = sheet.height - kGap - static_cast<float>(i / columns) * cellH;
        pictures[i]->setPosition(x, top - thumbHeight / 2);
        page->addChild(pictures[i]);
        auto caption = eng::Label::createWithTTF(entries[i].caption, kFont, kFontSize);
        caption->setTextColor(kInk);
        caption->setPosition(x, top - thumbHeight - kCaption / 2);
        page->addChild(caption);
    }
    eng::RenderQueue queue;
    page->visit(queue, eng::AffineTransform::identity());
    if (!renderer.beginTarget(sheet, kPaper)) return false;
    queue.render(renderer);
    return renderer.endTarget(out);
}

}  // namespace gallery
