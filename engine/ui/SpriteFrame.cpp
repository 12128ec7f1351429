/*
 * Turns JSON sprite sheets into named frames and keeps them in one process-wide cache. Loading
 * resolves the sheet name to a file, settles where its image is, gets one texture from
 * TextureRegistry and gives it to each frame built from the sheet. One map finds frames by name
 * across sheets; a second remembers the names a sheet brought in, so that the sheet can be dropped
 * as a whole.
 */
#include "engine/ui/SpriteFrame.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// The array must have exactly n elements, so a rect of three numbers is refused, not padded. The
// out buffer needs room for n floats.
bool readNumbers(const Json& v, float* out, std::size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

// The slash is kept so that a file name can be appended directly: "ui/a.json" gives "ui/", and
// "a.json" gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFramePtr SpriteFrame::create(TexturePtr texture, const Rect& rect, bool rotated, Vec2 offset,
                                   Size originalSize) {
    auto f = std::make_shared<SpriteFrame>();
    f->texture_ = std::move(texture);
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // The rect is in stored pixels, so a turned frame swaps its sides: one stored 20 wide and 50
    // high is shown 50 wide and 20 high.
    Size shown = rotated ? Size{rect.size.height, rect.size.width} : rect.size;
    // A default size means "not given"; the frame then counts as untrimmed.
    f->originalSize_ = originalSize == Size{} ? shown : originalSize;
    return f;
}

SpriteFramePtr SpriteFrame::clone() const {
    return std::make_shared<SpriteFrame>(*this);
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

std::string SpriteFrameCache::sheetFile(const std::string& sheet) {
    static constexpr std::string_view kPlist = ".plist";
    // A name that is nothing but the extension is left alone, as no stem would remain.
    if (sheet.size() > kPlist.size() && sheet.ends_with(kPlist)) {
        return sheet.substr(0, sheet.size() - kPlist.size()) + ".json";
    }
    return sheet;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    if (isSpriteFramesWithFileLoaded(sheet)) return true;
    const std::string file = sheetFile(sheet);
    auto text = FileUtils::getInstance().getStringFromFile(file);
    if (!text) {
        logWarn("sprite sheet not found: " + sheet);
        return false;
    }
    auto doc = json::parse(*text);
    if (!doc || !doc->is_object() || !doc->contains("frames") || !(*doc)["frames"].is_object()) {
        logWarn("sprite sheet malformed: " + sheet);
        return false;
    }
    std::string image = json::getString(*doc, "texture");
    // Without a texture name the sheet's own stem is used: "ui/a.json" takes "ui/a.png". A
    // relative name that is found nowhere also becomes a path beside the sheet.
    if (image.empty())
        image = file.substr(0, file.rfind('.')) + ".png";
    else if (!FileUtils::isAbsolute(image) &&
             (FileUtils::getInstance().isFileExist(folderOf(file) + image) ||
              !FileUtils::getInstance().isFileExist(image)))
        // Beside the sheet; a name found on the search list as it stands is taken as it is.
        image = folderOf(file) + image;
    TexturePtr texture = TextureRegistry::getInstance().addImage(image);

    std::vector<std::string> names;
    for (const auto& [name, f] : (*doc)["frames"].items()) {
        float r[4], off[2] = {0, 0}, src[2] = {0, 0};
        // An entry without a usable rect is skipped and the others still load.
        if (!f.is_object() || !readNumbers(f.value("rect", Json()), r, 4)) continue;
        if (f.contains("offset")) readNumbers(f["offset"], off, 2);
        if (f.contains("sourceSize")) readNumbers(f["sourceSize"], src, 2);
        auto frame =
            SpriteFrame::create(texture, Rect{r[0], r[1], r[2], r[3]}, json::getBool(f, "rotated"),
                                Vec2{off[0], off[1]}, Size{src[0], src[1]});
        frames_[name] = frame;
        names.push_back(name);
    }
    // Recorded only after the sheet was read, so a failed load can be tried again.
    sheets_[sheet] = std::move(names);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheet) const {
    return sheets_.count(sheet) != 0;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
    // Null is refused so that a null from the lookup can only mean an absent name.
    if (frame) frames_[name] = frame;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    auto it = sheets_.find(sheet);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of one means that this map is the only owner left.
    std::erase_if(frames_, [](const auto& kv) { return kv.second.use_count() == 1; });
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Forgetting the sheets too lets them be loaded again; otherwise the early return on loaded
    // sheets would leave the cache empty.
    sheets_.clear();
}

}  // namespace eng
