// Lists the resource files that the layouts under res/ and the client's code name: images,
// skeletons, sprite sheets, particles, nested layouts and sounds, with where each is named
// and the sizes layouts give it. Tests check that each exists and is what it is named as;
// the art generator's users read it to see what is still missing.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace resscan {

enum class Kind { Image, Skeleton, Sheet, Particle, Layout, Sound };
const char* kindName(Kind k);

struct Reference {
    Kind kind = Kind::Image;
    std::string name;                     // as named, without a leading "res/"
    std::set<std::string> where;          // "main/LobbyScene.json" or "src/app/x.cpp"
    std::set<std::pair<int, int>> sizes;  // sizes the layouts give the node showing it
};

// Keyed by kind and name.
using References = std::map<std::pair<Kind, std::string>, Reference>;

// Every file named by the layouts (and sheets) under `res`.
void scanLayouts(const std::filesystem::path& res, References& out);
// Every image and sound path written as a string literal in the code under `src` (comments
// left out). Partial names that the code completes at run time are not paths and are
// skipped: they are checked through the tables that complete them.
void scanCode(const std::filesystem::path& src, References& out);
void add(References& out, Kind kind, std::string name, const std::string& where);

// The file a name is read from: layouts "x.csb", sheets and particles "x.plist" are read as
// "x.json"; every other name keeps its path.
std::string fileOf(Kind kind, const std::string& name);
// Whether the file holds what its kind needs: an image a PNG or JPEG signature, a skeleton
// JSON with "animations", a sheet JSON with "frames", a layout JSON with "root", a sound
// an MP3, Ogg or WAV header. `why` tells what is wrong.
bool holdsKind(const std::filesystem::path& file, Kind kind, std::string* why = nullptr);

}  // namespace resscan
