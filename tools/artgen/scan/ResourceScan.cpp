/*
 * Collects references into one shared map and tests the files behind them. Two scanners fill the
 * map: one walks JSON documents and sorts them by the keys they hold, the other runs regular
 * expressions over C++ text with its comments removed. Both go through add, which strips "res/"
 * and merges repeats, so they may run in either order on the same map. A caller then turns an
 * entry into a path with fileOf and passes it to holdsKind, which judges the content by its first
 * bytes or its JSON keys.
 */
#include "artgen/scan/ResourceScan.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

namespace resscan {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Keys of a layout node that name an image file (or a sprite frame when resType is
// "frame").
const std::set<std::string> kImageKeys = {"image",
                                          "normal",
                                          "pressed",
                                          "disabled",
                                          "backgroundImage",
                                          "background",
                                          "backgroundSelected",
                                          "cross",
                                          "backgroundDisabled",
                                          "crossDisabled",
                                          "bar",
                                          "progress",
                                          "ball",
                                          "ballPressed",
                                          "ballDisabled"};

// Binary mode keeps the bytes unchanged for the signature checks in holdsKind. A file that cannot
// be opened gives an empty string.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string stripRes(std::string name) {
    if (name.starts_with("res/")) name.erase(0, 4);
    return name;
}

// Records the name, then the node's own "size" when that is an array of two numbers. Fractions are
// cut, so [120.5, 40] is kept as 120 x 40. The lookup has to use the stripped name, or it would
// open a second entry beside the one add made.
void note(References& out, Kind kind, const std::string& name, const std::string& where,
          const json& node) {
    if (name.empty()) return;
    add(out, kind, name, where);
    if (auto s = node.find("size"); s != node.end() && s->is_array() && s->size() == 2 &&
                                    (*s)[0].is_number() && (*s)[1].is_number()) {
        out[{kind, stripRes(name)}].sizes.insert(
            {static_cast<int>((*s)[0].get<double>()), static_cast<int>((*s)[1].get<double>())});
    }
}

// Goes depth-first through a node, its single stencil and its array of children. The limit of 64
// levels bounds the recursion on deeply nested input.
void walkNode(const json& node, const std::string& where, References& out, int depth = 0) {
    if (depth > 64 || !node.is_object()) return;
    // With resType "frame" the image keys hold names inside a sheet, not files, so they are left
    // out while the "sheet" key is still noted. An "image" that stands beside a "frame" key is
    // left out too.
    const bool frames = node.value("resType", std::string()) == "frame";
    const std::string kind = node.value("kind", std::string("Node"));
    for (const auto& [key, value] : node.items()) {
        if (!value.is_string()) continue;
        const std::string v = value.get<std::string>();
        if (kImageKeys.count(key) && !frames && !(key == "image" && node.contains("frame")))
            note(out, Kind::Image, v, where, node);
        else if (key == "sheet")
            note(out, Kind::Sheet, v, where, node);
        else if (key == "file" && kind == "Skeleton")
            note(out, Kind::Skeleton, v, where, node);
        else if (key == "file" && kind == "Particle")
            note(out, Kind::Particle, v, where, node);
        else if (key == "file" && kind == "ProjectNode")
            note(out, Kind::Layout, v, where, node);
    }
    if (auto s = node.find("stencil"); s != node.end()) walkNode(*s, where, out, depth + 1);
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (const auto& child : *c) walkNode(child, where, out, depth + 1);
}

// Takes the string values of "image" tracks and passes over tracks of other properties. It calls
// add directly because a timeline frame has no node whose size could be noted.
void walkTimeline(const json& timeline, const std::string& where, References& out) {
    for (const auto& track : timeline.value("tracks", json::array())) {
        if (track.value("property", std::string()) != "image") continue;
        for (const auto& f : track.value("frames", json::array()))
            if (f.contains("value") && f["value"].is_string())
                add(out, Kind::Image, f["value"].get<std::string>(), where);
    }
}

// The code without its comments; string and character literals kept whole.
std::string withoutComments(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i];
            out += s[i];
            for (++i; i < s.size() && s[i] != q; ++i) {
                // An escaped character is copied together with its backslash, so the inner quote
                // in "a\"b" does not end the literal early.
                if (s[i] == '\\' && i + 1 < s.size()) out += s[i++];
                out += s[i];
            }
            if (i < s.size()) out += s[i];
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            // The loop above stops on the newline and the for step then skips it, so it is put
            // back here to keep the lines apart.
            out += '\n';
        } else if (s.compare(i, 2, "/*") == 0) {
            auto end = s.find("*/", i + 2);
            // Lands on the closing slash, which the for step then passes. An unclosed comment
            // drops the rest of the text.
            i = end == std::string::npos ? s.size() : end + 1;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A whole resource path, not a fragment the code completes.
bool isPath(const std::string& name) {
    // A leading slash, dot or underscore marks a tail to be joined to something, as in "_big.png".
    // The characters tested below rule out patterns such as "icon%d.png" and text with spaces.
    if (name.empty() || name.front() == '/' || name.front() == '.' || name.front() == '_')
        return false;
    if (name.find_first_of("%<>{}: \t") != std::string::npos) return false;
    return true;
}

}  // namespace

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Image:
            return "image";
        case Kind::Skeleton:
            return "skeleton";
        case Kind::Sheet:
            return "sheet";
        case Kind::Particle:
            return "particle";
        case Kind::Layout:
            return "layout";
        case Kind::Sound:
            return "sound";
    }
    return "?";
}

// The kind is part of the key, so one name used as an image and as a sheet gives two entries,
// while the images "res/a.png" and "a.png" share one entry whose set of places grows.
void add(References& out, Kind kind, std::string name, const std::string& where) {
    name = stripRes(std::move(name));
    if (name.empty()) return;
    Reference& r = out[{kind, name}];
    r.kind = kind;
    r.name = name;
    r.where.insert(where);
}

void scanLayouts(const fs::path& res, References& out) {
    for (const auto& e : fs::recursive_directory_iterator(res)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string where = fs::relative(e.path(), res).generic_string();
        // The last argument turns parse exceptions off: a malformed file yields a discarded value,
        // which is not an object, and is skipped without ending the scan.
        json doc = json::parse(readAll(e.path()), nullptr, false);
        if (!doc.is_object()) continue;
        if (auto root = doc.find("root"); root != doc.end()) {
            walkNode(*root, where, out);
            if (auto t = doc.find("timeline"); t != doc.end()) walkTimeline(*t, where, out);
        } else if (doc.contains("texture") && doc["texture"].is_string()) {
            // A sheet's or a particle effect's picture.
            add(out, Kind::Image, doc["texture"].get<std::string>(), where);
        } else if (auto a = doc.find("animations"); a != doc.end() && a->is_object()) {
            for (const auto& [name, anim] : a->items())
                for (const auto& f : anim.value("frames", json::array()))
                    if (f.is_string()) add(out, Kind::Image, f.get<std::string>(), where);
        }
    }
}

void scanCode(const fs::path& src, References& out) {
    static const std::regex literal(R"re("([^"\\\n]*\.(png|jpg|mp3|wav|ogg))")re");
    static const std::regex effect(R"re("([^"\\\n]*particle/[^"\\\n]*\.plist)")re");
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string code = withoutComments(readAll(e.path()));
        // Taken relative to the parent of src, so that the place keeps the folder's own name, as
        // in "src/app/x.cpp".
        const std::string where = fs::relative(e.path(), src.parent_path()).generic_string();
        for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
            const std::string text = (*it)[1].str();
            const bool image = (*it)[2].str() == "png" || (*it)[2].str() == "jpg";
            // Sound rows may list several files, one of which is picked.
            std::size_t from = 0;
            while (from <= text.size()) {
                std::size_t comma = text.find(',', from);
                // The last name has no comma after it and runs to the end. For "a.mp3,b.mp3", 11
                // characters long, the cuts fall at 5 and 11; from then becomes 12 and the loop
                // ends.
                if (comma == std::string::npos) comma = text.size();
                std::string one = text.substr(from, comma - from);
                // A bare "coin.png" is passed over, but a bare "click.mp3" is kept. The extension
                // that ends the literal decides the kind for every name in its list.
                if (isPath(one) && (one.find('/') != std::string::npos || !image))
                    add(out, image ? Kind::Image : Kind::Sound, one, where);
                from = comma + 1;
            }
        }
        for (std::sregex_iterator it(code.begin(), code.end(), effect), end; it != end; ++it) {
            if (isPath((*it)[1].str())) add(out, Kind::Particle, (*it)[1].str(), where);
        }
    }
}

std::string fileOf(Kind kind, const std::string& name) {
    // Turns "main/Lobby.csb" into "main/Lobby.json"; a name without the expected ending comes back
    // unchanged.
    auto swap = [&](const char* from) {
        const std::string f(from);
        return name.ends_with(f) ? name.substr(0, name.size() - f.size()) + ".json" : name;
    };
    switch (kind) {
        case Kind::Layout:
            return swap(".csb");
        case Kind::Sheet:
        case Kind::Particle:
            return swap(".plist");
        default:
            return name;
    }
}

bool holdsKind(const fs::path& file, Kind kind, std::string* why) {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    // The overload with an error code returns false on a file system error instead of throwing, so
    // such a path is reported as missing.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return fail("missing");
    const std::string bytes = readAll(file);
    if (kind == Kind::Image) {
        const bool png = bytes.starts_with("\x89PNG\r\n\x1a\n");
        const bool jpeg = bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                          static_cast<unsigned char>(bytes[1]) == 0xD8;
        const bool wantsJpeg = file.extension() == ".jpg" || file.extension() == ".jpeg";
        if (!png && !jpeg) return fail("not a PNG or JPEG image");
        // Exactly one of png and jpeg holds by now, so equal flags mean a mismatch: a PNG named
        // .jpg compares true with true, a JPEG named .png false with false.
        if (png == wantsJpeg) return fail(png ? "a PNG named .jpg" : "a JPEG named .png");
        return true;
    }
    if (kind == Kind::Sound) {
        // An MP3 opens with an ID3 tag or directly with a frame, whose first eleven bits are all
        // set: after 0xFF, a byte such as 0xFB masked with 0xE0 gives 0xE0.
        const bool mp3 = bytes.starts_with("ID3") ||
                         (bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                          (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0);
        const bool ogg = bytes.starts_with("OggS"), wav = bytes.starts_with("RIFF");
        if (file.extension() == ".mp3" ? !mp3 : !(ogg || wav))
            return fail("not a sound of its extension");
        return true;
    }
    json doc = json::parse(bytes, nullptr, false);
    if (!doc.is_object()) return fail("not a JSON object");
    // A particle gets no required key, so any JSON object passes for it.
    const char* needs = kind == Kind::Skeleton ? "animations"
                        : kind == Kind::Sheet  ? "frames"
                        : kind == Kind::Layout ? "root"
                                               : nullptr;
    if (needs && !doc.contains(needs)) return fail(std::string("has no \"") + needs + "\"");
    return true;
}

}  // namespace resscan
