// fw-artgen: paints the game's art from the manifests into res/.
//   fw-artgen --root .            every image
//   fw-artgen --root . --only main/   the images whose path holds "main/"
//   fw-artgen --root . --check    paints everything in memory and writes nothing
//   fw-artgen --root . --check --contact-sheet /tmp/art.png   a picture of all the art
#include <CLI/CLI.hpp>
#include <cstdio>

#include "ArtGenerator.h"

int main(int argc, char** argv) {
    CLI::App app{"Paints the game's art from tools/artgen/manifest into res/"};
    std::string root = ".";
    artgen::Options o;
    app.add_option("--root", root, "the source tree's root");
    app.add_option("--only", o.only, "paint only the paths that contain this text");
    app.add_flag("--check", o.dryRun, "paint in memory, write nothing");
    app.add_option("--contact-sheet", o.contactSheet,
                   "also write every painted image into one PNG");
    CLI11_PARSE(app, argc, argv);
    const std::filesystem::path base(root);
    o.manifests = base / "tools/artgen/manifest";
    o.palette = base / "tools/artgen/palette.json";
    o.presets = base / "tools/artgen/presets.json";
    o.out = base / "res";
    try {
        const artgen::Report r = artgen::generate(o);
        for (const auto& e : r.errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
        std::printf("artgen: %d images, %d sheets, %d files%s\n", r.images, r.sheets, r.texts,
                    o.dryRun ? " (checked, nothing written)" : "");
        return r.errors.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 2;
    }
}
