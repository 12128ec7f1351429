/*
 * Checks how pictures, sprite sheets and shader programs get from files into their shared caches,
 * and what callers receive when a file is absent or malformed. The size probe is tested on byte
 * strings built in memory. The other tests first write small files into the test's folder and then
 * ask for them by relative path. Failures differ by kind: a sprite still exists with a
 * placeholder, while a sheet frame or a program comes back null.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Program.h"
#include "engine/ui/Sprite.h"

namespace {

using eng::Size;

// Builds just enough of a JPEG for a size probe: the start marker, an optional segment to skip,
// then a frame header that holds the size.
std::string jpegWith(unsigned w, unsigned h, bool exifFirst) {
    std::string b("\xFF\xD8", 2);
    if (exifFirst) {
        // The count of 10 keeps the zero bytes, at the first of which a plain literal would end.
        // The literal is split in two because the E of Exif is a hex digit and would otherwise be
        // read as part of the escape before it.
        b += std::string(
            "\xFF\xE1\x00\x08"
            "Exif\0\0",
            10);  // a segment before the frame
    }
    b += std::string("\xFF\xC0\x00\x11\x08", 5);
    // Height comes before width, high byte first: 480 is 0x01E0 and goes in as 01 then E0.
    b += static_cast<char>(h >> 8);
    b += static_cast<char>(h & 0xFF);
    b += static_cast<char>(w >> 8);
    b += static_cast<char>(w & 0xFF);
    b += std::string(12, '\0');
    return b;
}

TEST(ImageHeader, SizesComeFromPngAndJpegHeadersOnly) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Size> size;
    };
    const std::string png = uitest::pngHeader(120, 48);
    // Cutting the PNG at 20 bytes keeps the signature, the chunk start and the width but loses the
    // height. The overlong JPEG segment claims 0xFFFF bytes in a string of 6, so the probe has to
    // check the length before it skips ahead.
    const Case cases[] = {
        {"png", png, Size{120, 48}},
        {"jpeg", jpegWith(640, 480, false), Size{640, 480}},
        {"jpeg with a segment before the frame", jpegWith(33, 7, true), Size{33, 7}},
        {"png cut short", png.substr(0, 20), std::nullopt},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), std::nullopt},
        {"jpeg segment running past the end", std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6),
         std::nullopt},
        {"text", "hello, world, this is not an image", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::probeImageSize(c.bytes), c.size) << c.what;
}

class Caches : public uitest::UiTest {};

TEST_F(Caches, AMissingImageGivesAPlaceholderSpriteAndUnusedTexturesAreDropped) {
    write("ui/real.png", uitest::pngHeader(40, 20));
    auto real = eng::Sprite::create("ui/real.png");
    auto missing = eng::Sprite::create("ui/none.png");
    EXPECT_EQ(real->getContentSize(), (Size{40, 20}));
    EXPECT_TRUE(missing->getTexture()->isMissing());
    EXPECT_EQ(missing->getContentSize(), eng::Sprite::kPlaceholderSize);

    auto& cache = eng::TextureRegistry::getInstance();
    EXPECT_EQ(cache.count(), 2u);
    // The sprite holds its texture, so it must go before the cleanup for the texture to count as
    // unused. The real one survives because its sprite is still alive.
    missing.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_NE(cache.getTextureForKey("ui/real.png"), nullptr);
}

// The caller asks for a .plist and the cache reads the .json beside it. The texture name inside is
// relative to the sheet, so sheet.png is found under the key ui/sheet.png.
TEST_F(Caches, SheetFramesAreReadFromOurJsonFormatUnderTheirPlistName) {
    write("ui/sheet.png", uitest::pngHeader(256, 256));
    write("ui/sheet.json", R"({"texture": "sheet.png", "frames": {
        "icon.png": {"rect": [10, 20, 30, 40]},
        "turned.png": {"rect": [0, 0, 16, 8], "rotated": true},
        "broken.png": {"rect": [1, 2]}
    }})");
    auto& frames = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("ui/sheet.plist"));
    // A rect with two numbers instead of four drops that frame alone; the load still succeeds and
    // the other frames stay usable.
    EXPECT_EQ(frames.getSpriteFrameByName("broken.png"), nullptr);

    auto icon = eng::Sprite::createWithSpriteFrameName("icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureRect(), (eng::Rect{10, 20, 30, 40}));
    EXPECT_EQ(icon->getContentSize(), (Size{30, 40}));
    EXPECT_EQ(icon->getTexture(),
              eng::TextureRegistry::getInstance().getTextureForKey("ui/sheet.png"));
    // A rotated frame swaps its sides: 16 by 8 in the sheet is shown as 8 by 16.
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("turned.png")->getContentSize(),
              (Size{8, 16}));
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_FALSE(frames.addSpriteFramesWithFile("ui/absent.plist"));
}

TEST_F(Caches, ProgramsAreBuiltFromFilesAndRefusedWhenTheyCannotBe) {
    write("shaders/commonvs.glsl", "void main() { gl_Position = a_position; }");
    write("shaders/colormat.glsl", "uniform mat4 u_m; void main() { gl_FragColor = v; }");
    write("shaders/empty.glsl", "");
    auto program =
        eng::Program::createWithFilenames("shaders/commonvs.glsl", "shaders/colormat.glsl");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(eng::Program::createWithFilenames("shaders/commonvs.glsl", "shaders/empty.glsl"),
              nullptr);
    EXPECT_EQ(eng::Program::createWithFilenames("shaders/commonvs.glsl", "shaders/none.glsl"),
              nullptr);

    auto& programs = eng::ProgramCache::getInstance();
    programs.addProgram(program, "colormat");
    EXPECT_EQ(programs.getProgram("colormat"), program);
    // The test never added this program, so the cache has to supply it itself.
    EXPECT_NE(programs.getProgram(eng::Program::kGray), nullptr);

    auto state = eng::ProgramState::create(program);
    // Neither shader declares this uniform: the state keeps values by name without asking the
    // program.
    state->setUniform("u_strength", 0.5f);
    ASSERT_NE(state->getUniform("u_strength"), nullptr);
    EXPECT_EQ(std::get<float>(*state->getUniform("u_strength")), 0.5f);
    EXPECT_EQ(state->getUniform("u_other"), nullptr);
}

}  // namespace
