/*
 * Turns a folder of JSON manifests into one Plan of images, sheets and text files to be written.
 * The entry point walks the files in name order and hands each entry to the path for its list:
 * plain images, skeletons or sheets. Presets are merged in before an entry is checked, so a
 * required key may come from either place. The helpers throw plain messages, and the caller adds
 * the manifest's name and the start of the entry. Only when the whole Plan is built are its output
 * paths compared for duplicates.
 */
#include "Manifest.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;
using nlohmann::json;

json readJsonFile(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    try {
        // Throws on malformed text and also on anything left after the first JSON value; the catch
        // adds the file's name, which the library's message lacks.
        return json::parse(in);
    } catch (const json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

namespace {

// The entry over its preset: the entry's own keys win.
json resolve(const json& entry, const json& presets) {
    // Presets may build on presets: the recursion resolves the named one first. The merge is
    // shallow, so a nested object in the entry replaces the preset's object as a whole. "preset"
    // itself is dropped and never reaches a painter.
    json out = json::object();
    if (auto it = entry.find("preset"); it != entry.end()) {
        const std::string name = it->get<std::string>();
        if (!presets.contains(name)) throw std::runtime_error("no preset named " + name);
        out = resolve(presets[name], presets);
    }
    for (const auto& [k, v] : entry.items())
        if (k != "preset") out[k] = v;
    return out;
}

// Both sides must lie in 1..2048; a missing key or an array of another length is an error, not a
// default.
std::pair<int, int> sizeOf(const json& spec) {
    auto it = spec.find("size");
    if (it == spec.end() || !it->is_array() || it->size() != 2)
        throw std::runtime_error("an image needs \"size\": [w, h]");
    const int w = (*it)[0].get<int>(), h = (*it)[1].get<int>();
    if (w <= 0 || h <= 0 || w > 2048 || h > 2048)
        throw std::runtime_error("image size out of range");
    return {w, h};
}

// Compares whole path components, so "a/../b" is refused while "a..b" passes.
bool safePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(p))
        if (part == "..") return false;
    return true;
}

// Accepts one string or a list. An empty list gives an empty result: no images for a plain entry,
// and an exception from at(0) for a skeleton or sheet.
std::vector<std::string> filesOf(const json& entry) {
    auto it = entry.find("file");
    if (it == entry.end()) throw std::runtime_error("an entry needs \"file\"");
    std::vector<std::string> files;
    if (it->is_string())
        files.push_back(it->get<std::string>());
    else
        for (const auto& f : *it) files.push_back(f.get<std::string>());
    for (const auto& f : files)
        if (!safePath(f)) throw std::runtime_error("not a path under res/: " + f);
    return files;
}

// Only the presence of "kind" is checked here, not whether a painter exists for it. The job
// carries the whole spec, since the painter reads its own keys from it.
ImageJob imageJob(const std::string& path, const json& spec, const std::string& source) {
    if (!spec.contains("kind")) throw std::runtime_error("an image needs \"kind\"");
    auto [w, h] = sizeOf(spec);
    return {path, w, h, spec, source};
}

// "npc/mao.json" -> frames "npc/mao/<animation>_<i>.png" and the skeleton's JSON.
void addSkeleton(Plan& plan, const json& entry, const std::string& source) {
    const std::string file = filesOf(entry).at(0);
    // "npc/mao.json" becomes "npc/mao"; four frames of "walk" then give npc/mao/walk_0.png to
    // walk_3.png.
    const std::string stem = file.substr(0, file.rfind('.'));
    auto [w, h] = sizeOf(entry);
    json doc = {{"skeleton", {{"width", w}, {"height", h}}}, {"animations", json::object()}};
    for (const auto& [name, anim] : entry.at("animations").items()) {
        const int frames = anim.value("frames", 4);
        json list = json::array();
        for (int i = 0; i < frames; ++i) {
            // Keys are layered: the entry, then the animation's keys over it, then the frame
            // number and count, which win over both. The kind must be filled in before imageJob,
            // which rejects a spec without one.
            json spec = entry;
            spec.erase("animations");
            spec.erase("file");
            for (const auto& [k, v] : anim.items()) spec[k] = v;
            spec["frame"] = i;
            spec["frames"] = frames;
            if (!spec.contains("kind")) spec["kind"] = "character";
            const std::string path = stem + "/" + name + "_" + std::to_string(i) + ".png";
            plan.images.push_back(imageJob(path, spec, source));
            list.push_back(path);
        }
        doc["animations"][name] = {{"duration", anim.value("duration", 1.0)}, {"frames", list}};
    }
    plan.texts.push_back({file, doc.dump(1) + "\n"});
}

// "greens/Plist.json": the texture "greens/Plist.png" and the frames' rectangles.
void addSheet(Plan& plan, const json& entry, const json& presets, const std::string& source) {
    const std::string file = filesOf(entry).at(0);
    SheetJob sheet;
    // Without a "texture" key the texture sits beside the JSON file under the same stem.
    sheet.texture = entry.value("texture", file.substr(0, file.rfind('.')) + ".png");
    auto [cw, ch] = sizeOf(entry);
    sheet.cellWidth = cw;
    sheet.cellHeight = ch;
    sheet.columns = entry.value("columns", 8);
    json frames = json::object();
    int i = 0;
    for (const auto& f : entry.at("frames")) {
        // The sheet's own entry is used as it stands; presets apply to its frames one by one.
        json spec = resolve(f, presets);
        if (!spec.contains("size")) spec["size"] = {cw, ch};
        const std::string name = spec.at("name").get<std::string>();
        // The job's path holds the frame's name here, as the image is painted into the texture and
        // gets no file of its own.
        ImageJob job = imageJob(name, spec, source);
        if (job.width > cw || job.height > ch) throw std::runtime_error(name + " exceeds its cell");
        // Cells fill row by row. With 8 columns, frame 10 lands in column 2 of row 1; an image
        // smaller than its cell sits in the cell's top left corner.
        const int x = (i % sheet.columns) * cw, y = (i / sheet.columns) * ch;
        frames[name] = {{"rect", {x, y, job.width, job.height}},
                        {"rotated", false},
                        {"offset", {0, 0}},
                        {"sourceSize", {job.width, job.height}}};
        // The job is moved only after its width and height have gone into the rectangle above.
        sheet.frames.emplace_back(name, std::move(job));
        ++i;
    }
    plan.texts.push_back(
        {file, json{{"texture", sheet.texture}, {"frames", frames}}.dump(1) + "\n"});
    // Must follow the JSON text, which still reads the sheet's texture name.
    plan.sheets.push_back(std::move(sheet));
}

}  // namespace

Plan readManifests(const fs::path& folder, const json& presets) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // A directory iterator gives no fixed order; sorting keeps the plan the same from run to run.
    std::sort(files.begin(), files.end());
    Plan plan;
    for (const auto& file : files) {
        const json doc = readJsonFile(file);
        const std::string source = file.filename().string();
        auto fail = [&](const json& entry, const std::exception& e) {
            throw std::runtime_error(source + ": " + entry.dump().substr(0, 120) + ": " + e.what());
        };
        for (const auto& entry : doc.value("images", json::array())) {
            try {
                // Resolved first, because "file" may itself come from the preset. Each listed file
                // gets its own job with the same spec.
                const json spec = resolve(entry, presets);
                for (const auto& path : filesOf(spec))
                    plan.images.push_back(imageJob(path, spec, source));
            } catch (const std::exception& e) {
                fail(entry, e);
            }
        }
        for (const auto& entry : doc.value("skeletons", json::array())) {
            try {
                addSkeleton(plan, resolve(entry, presets), source);
            } catch (const std::exception& e) {
                fail(entry, e);
            }
        }
        for (const auto& entry : doc.value("sheets", json::array())) {
            try {
                addSheet(plan, entry, presets, source);
            } catch (const std::exception& e) {
                fail(entry, e);
            }
        }
    }
    std::set<std::string> seen;
    // Images, textures and JSON files share one set, so a skeleton frame can't silently overwrite
    // a plain image. Frames inside a sheet are left out, as they aren't files.
    auto claim = [&](const std::string& path) {
        if (!seen.insert(path).second) throw std::runtime_error("two entries make " + path);
    };
    for (const auto& j : plan.images) claim(j.path);
    for (const auto& s : plan.sheets) claim(s.texture);
    for (const auto& t : plan.texts) claim(t.path);
    return plan;
}

}  // namespace artgen
