// The art generator: the committed manifests paint without an error, and a manifest's
// mistakes are reported with the entry, not painted as something else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ArtGenerator.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Options for a run that paints but writes no image; a test that wants files clears dryRun and
// sets out.
artgen::Options optionsFor(const fs::path& root, const fs::path& manifests) {
    artgen::Options o;
    o.manifests = manifests;
    o.palette = root / "tools/artgen/palette.json";
    o.presets = root / "tools/artgen/presets.json";
    o.dryRun = true;
    return o;
}

TEST(ArtGenerator, EveryEntryOfTheManifestsPaints) {
    const fs::path root = fwtest::TestEnv::sourceDir();
    const artgen::Report r = artgen::generate(optionsFor(root, root / "tools/artgen/manifest"));
    // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_GT(r.images, 300);
    EXPECT_GT(r.sheets, 0);
}

TEST(ArtGenerator, WritesImagesOfTheirSizeAndRefusesBadEntries) {
    fwtest::TestEnv env;
    const fs::path root = fwtest::TestEnv::sourceDir(), dir = fs::path(env.writable()) / "m";
    fs::create_directories(dir);
    // Two entries that paint, then two that fail for different reasons: an unknown icon and an
    // unknown kind. The bad ones must not stop the others.
    std::ofstream(dir / "a.json") << R"({"images": [
        {"file": "ui/ok.png", "kind": "button", "size": [120, 50], "text": "确定"},
        {"file": "ui/bg.jpg", "kind": "scene", "size": [40, 60]},
        {"file": "ui/odd.png", "kind": "icon", "icon": "nothing", "size": [20, 20]},
        {"file": "ui/what.png", "kind": "sparkle", "size": [20, 20]}]})";
    artgen::Options o = optionsFor(root, dir);
    o.dryRun = false;
    o.out = fs::path(env.writable()) / "res";
    const artgen::Report r = artgen::generate(o);
    EXPECT_EQ(r.images, 2);
    // This one ends the test on failure, as the next lines index both errors.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_NE(r.errors[0].find("ui/odd.png: no icon named nothing"), std::string::npos);
    EXPECT_NE(r.errors[1].find("ui/what.png: no kind named sparkle"), std::string::npos);
    std::ifstream png(o.out / "ui/ok.png", std::ios::binary);
    // The size follows 8 signature bytes, 4 of length and 4 of type: width in bytes 16 to 19,
    // height in 20 to 23. Both values are under 256, so the last byte of each holds it.
    std::string head(24, '\0');
    png.read(head.data(), 24);
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<unsigned char>(head[19]), 120);  // width, big-endian
    EXPECT_EQ(static_cast<unsigned char>(head[23]), 50);   // height
    std::ifstream jpg(o.out / "ui/bg.jpg", std::ios::binary);
    // A JPEG begins with the bytes FF D8.
    EXPECT_EQ(jpg.get(), 0xFF);
    EXPECT_EQ(jpg.get(), 0xD8);

    // Two entries making one file, and a path leaving res/, stop the whole run.
    std::ofstream(dir / "b.json")
        << R"({"images": [{"file": "ui/ok.png", "kind": "close", "size": [9, 9]}]})";
    // a.json is still in the folder and already names ui/ok.png.
    EXPECT_THROW(artgen::generate(o), std::runtime_error);
    // Replaces the duplicate entry, so that the path alone can cause the throw.
    std::ofstream(dir / "b.json")
        << R"({"images": [{"file": "../x.png", "kind": "close", "size": [9, 9]}]})";
    EXPECT_THROW(artgen::generate(o), std::runtime_error);
}

}  // namespace
