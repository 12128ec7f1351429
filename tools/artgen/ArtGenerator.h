// Paints every image of the manifests and writes them, with the skeletons' and sheets'
// JSON files, under the resource folder. Output is deterministic: the same manifests,
// palette and libraries give the same bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Palette.h"

namespace artgen {

struct Options {
    std::filesystem::path manifests;     // folder of *.json manifests
    std::filesystem::path palette;       // palette.json
    std::filesystem::path presets;       // presets.json
    std::filesystem::path out;           // the resource folder (res/)
    std::string only;                    // paint only paths containing this
    bool dryRun = false;                 // paint in memory, write nothing
    std::filesystem::path contactSheet;  // when set: every painted image, labelled, in one PNG
};

struct Report {
    int images = 0;
    int sheets = 0;
    int texts = 0;
    std::vector<std::string> errors;  // "path: what went wrong"
};

Report generate(const Options& options);

// Paints one image into pixels (cairo's premultiplied ARGB32 rows); throws on an unknown
// kind or a key the painter can't use.
class Canvas;
void paint(Canvas& canvas, const ImageJob& job);

}  // namespace artgen
