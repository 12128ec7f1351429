// Every registered view opened as the game opens it, in the window at three sizes (a phone,
// a wider and a taller one), with the stand-in's data: nothing a player would find wrong
// (ScreenChecks.h), and a way out of every view that blocks the screen beneath. Each view's picture
// and a contact sheet per size are kept in the build folder (gallery/<size>/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/desktop/ImageFile.h"
#include "engine/desktop/SdlRenderer.h"
#include "gallery/ContactSheet.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

namespace {

struct Window {
    const char* name;
    int width;
    int height;
};
constexpr Window kWindows[] = {{"phone", 375, 667}, {"wide", 600, 667}, {"tall", 375, 812}};

// The stage of one window size, kept for all of its views; pictures go to its folder.
struct Shows {
    explicit Shows(int window)
        : window(window),
          folder(std::string(FW_GALLERY_DIR) + "/" + kWindows[window].name + "/"),
          stage({kWindows[window].width, kWindows[window].height, true}),
          gallery(stage) {
        std::filesystem::create_directories(folder);
    }
    ~Shows() {
        eng::PixelImage page;
        if (gallery::drawContactSheet(stage.host().renderer(), sheet, page))
            eng::saveImageFile(page, folder + "contact-sheet.png", eng::ImageFormat::Png);
    }

    int window;
    std::string folder;
    gallery::Stage stage;
    gallery::Gallery gallery;
    std::vector<gallery::SheetEntry> sheet;
};

std::unique_ptr<Shows>& current() {
    static std::unique_ptr<Shows> shows;
    return shows;
}

Shows& showsOf(int window) {
    auto& shows = current();
    if (!shows || shows->window != window) {
        shows.reset();
        shows = std::make_unique<Shows>(window);
    }
    return *shows;
}

// Writes the last window's contact sheet before the program ends.
class CloseShows : public ::testing::Environment {
  public:
    void TearDown() override { current().reset(); }
};
const auto* const closing = ::testing::AddGlobalTestEnvironment(new CloseShows);

using Param = std::tuple<int, std::string>;

class Gallery : public ::testing::TestWithParam<Param> {};

TEST_P(Gallery, ViewOpensOnTheWindowWithItsButtonsReachableItsImagesWholeTextsAndAWayOut) {
    const auto& [window, path] = GetParam();
    Shows& shows = showsOf(window);
    ASSERT_TRUE(shows.stage.ok()) << shows.stage.error();
    ASSERT_NE(shows.gallery.open(path), nullptr) << shows.gallery.error();
    for (const std::string& problem : shows.gallery.check()) ADD_FAILURE() << problem;
    const std::string picture = shows.folder + gallery::pictureName(path);
    if (shows.stage.saveScreenshot(picture))
        shows.sheet.push_back({gallery::pictureName(path), picture});
    for (const std::string& problem : shows.gallery.checkWayOut(path))
        ADD_FAILURE() << "no way out: " << problem;
    shows.gallery.close();
    // Closed again, the images it decoded are held to the budget; only what the screen
    // still shows may go past it.
    const eng::TextureCache& images =
        dynamic_cast<eng::SdlRenderer&>(shows.stage.host().renderer()).textures();
    EXPECT_LE(images.bytes(), std::max(images.budget(), images.drawnBytes()))
        << "decoded images kept after closing";
}

std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    std::string name = std::get<1>(info.param);
    for (char& c : name) {
        if (c == '.' || c == '#') c = '_';
    }
    return name;
}

auto paths() {
    return ::testing::ValuesIn(gallery::galleryPaths());
}

INSTANTIATE_TEST_SUITE_P(Phone, Gallery, ::testing::Combine(::testing::Values(0), paths()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Wide, Gallery, ::testing::Combine(::testing::Values(1), paths()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Tall, Gallery, ::testing::Combine(::testing::Values(2), paths()),
                         caseName);

}  // namespace
