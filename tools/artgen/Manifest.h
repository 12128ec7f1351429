// The manifests: every image the generator makes, what kind it is and how it looks. One
// manifest file per resource folder or screen (manifest/*.json), so that each screen's art
// is added in its own file. Entries may name a preset (presets.json) whose keys they
// extend. Skeletons expand to one image per frame of each animation plus their JSON file;
// sheets pack their frames into one texture plus their JSON file.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace artgen {

// One image to paint: its path under res/, its size and the keys of its entry.
struct ImageJob {
    std::string path;
    int width = 0;
    int height = 0;
    nlohmann::json spec;
    std::string source;  // the manifest file it came from
};

// A text file the generator writes beside the images (a skeleton's or a sheet's JSON).
struct TextJob {
    std::string path;
    std::string text;
};

// A sheet: images painted into cells of one texture.
struct SheetJob {
    std::string texture;
    std::vector<std::pair<std::string, ImageJob>> frames;  // frame name, its image
    int columns = 1;
    int cellWidth = 0;
    int cellHeight = 0;
};

struct Plan {
    std::vector<ImageJob> images;
    std::vector<SheetJob> sheets;
    std::vector<TextJob> texts;
};

// A JSON file; throws with the file's name when it can't be read or parsed.
nlohmann::json readJsonFile(const std::filesystem::path& file);

// Reads every manifest of the folder, in name order. Throws with the file and entry on a
// malformed entry, and on a path that two entries make.
Plan readManifests(const std::filesystem::path& folder, const nlohmann::json& presets);

}  // namespace artgen
