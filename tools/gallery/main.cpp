// The screen gallery: opens every registered view in the window, as the game opens it and
// with representative data from the stand-in, saves a picture of each and a contact sheet
// of them all, and prints what a player would find wrong with each (ScreenChecks.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/desktop/ImageFile.h"
#include "gallery/ContactSheet.h"
#include "gallery/Gallery.h"
#include "gallery/Stage.h"

// Exits with 0 only when the run counted no problem; a stage that did not come up, or any problem
// at all, gives 1, so a script can rely on the status.
int main(int argc, char** argv) {
    CLI::App cli{"Pictures of every screen of the Fernwhistle client"};
    std::string out = "gallery";
    int width = 375, height = 667;
    bool offscreen = false;
    std::vector<std::string> only;
    bool dump = false;
    cli.add_option("--out", out, "The folder the pictures go to")->capture_default_str();
    cli.add_option("--width", width, "Window width in pixels")->capture_default_str();
    cli.add_option("--height", height, "Window height in pixels")->capture_default_str();
    cli.add_flag("--offscreen", offscreen, "Draw in memory instead of a window");
    cli.add_option("--only", only, "Only these view paths (app.lobby.popui.TaskView ...)");
    cli.add_flag("--dump", dump, "Print each view's nodes with their boxes on the window");
    // The macro returns from main by itself for --help or a bad argument, so neither creates a
    // folder or opens a window.
    CLI11_PARSE(cli, argc, argv);
    // Only the presence of the variable counts: any value, even 0, turns on the debug log.
    eng::logging::setLevel(std::getenv("FW_GALLERY_LOG") ? eng::LogLevel::Debug
                                                         : eng::LogLevel::Warn);

    std::filesystem::create_directories(out);
    // Only the size and the window are given; sound, balloons and chance popups keep their default
    // of false, so none of them disturbs the pictures.
    gallery::Stage stage({width, height, !offscreen});
    if (!stage.ok()) {
        std::fprintf(stderr, "gallery: %s\n", stage.error().c_str());
        return 1;
    }
    gallery::Gallery shows(stage);
    std::vector<gallery::SheetEntry> sheet;
    int problems = 0;
    for (const std::string& path : gallery::galleryPaths()) {
        // An empty list means every view; otherwise the path must match an entry exactly, not just
        // in part.
        if (!only.empty() && std::find(only.begin(), only.end(), path) == only.end()) continue;
        if (!shows.open(path)) {
            std::printf("%s: not opened: %s\n", path.c_str(), shows.error().c_str());
            // A view that does not open counts as one problem and the run goes on with the next,
            // skipping the checks, the picture and close().
            ++problems;
            continue;
        }
        if (dump) std::printf("%s", shows.describe().c_str());
        for (const std::string& p : shows.check()) {
            std::printf("%s: %s\n", path.c_str(), p.c_str());
            ++problems;
        }
        const std::string file = out + "/" + gallery::pictureName(path);
        // The picture is taken before checkWayOut(), so nothing that check does to the view can
        // show in it. Only a saved picture enters the contact sheet and the final count.
        if (stage.saveScreenshot(file)) sheet.push_back({gallery::pictureName(path), file});
        for (const std::string& p : shows.checkWayOut(path)) {
            std::printf("%s: no way out: %s\n", path.c_str(), p.c_str());
            ++problems;
        }
        shows.close();
    }
    eng::PixelImage page;
    if (gallery::drawContactSheet(stage.host().renderer(), sheet, page)) {
        eng::saveImageFile(page, out + "/contact-sheet.png", eng::ImageFormat::Png);
    }
    std::printf("%zu pictures in %s, %d problems\n", sheet.size(), out.c_str(), problems);
    return problems == 0 ? 0 : 1;
}
