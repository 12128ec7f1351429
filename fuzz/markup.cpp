// Formatted texts come from the package and from the server (notices, marquee lines): laying
// out any bytes as markup must end and never crash. The first byte picks the line width and
// the scroll mode, so narrow and negative widths are walked too.
#include <cstdint>
#include <string>

#include "app/widgets/RichTextFormat.h"
#include "engine/scene/Director.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::DirectorScope director;
    if (size == 0) return 0;
    const float maxWidth = static_cast<float>(data[0]) * 4.f - 20.f;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto label = fw::RichTextFormat::create(20, maxWidth, data[0] % 2 ? 60.f : 0.f);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setData(text);
    label->setLineHeight(data[0] % 7 == 0 ? 0.f : 24.f);
    return 0;
}
