/*
 * Keeps the device settings as one JSON object in memory, which callers change in place and write
 * back with save(). Loading starts from the defaults and lays the file's values over them, so a
 * missing or unreadable file still gives a usable record. The audio methods work on the
 * "audiolang" object inside the same record, one entry per language.
 */
#include "app/data/DeviceSave.h"

#include "G.h"
#include "Log.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/NativeBridge.h"

namespace fw {

namespace {

using eng::Json;

Json defaults() {
    return {{"auth", {{"methods", Json::object()}, {"gesture", Json::object()}}},
            {"language", "zh-Hans"},
            {"locallanguage", "zh_cn"},
            {"urls", Json::object()},
            {"initialization", 0}};
}

// Stored values win; two objects are merged key by key.
void mergeOver(Json& base, const Json& stored) {
    // Stored {"auth": {"gesture": {"a": 1}}} leaves the default "methods" under "auth" in place,
    // because the merge descends into both objects. If either side is not an object, the stored
    // value replaces the default whole.
    for (const auto& [key, value] : stored.items()) {
        auto it = base.find(key);
        if (it != base.end() && it->is_object() && value.is_object()) {
            mergeOver(*it, value);
        } else {
            base[key] = value;
        }
    }
}

}  // namespace

DeviceSave& DeviceSave::instance() {
    auto& slot = G::process().deviceSave;
    if (!slot) slot = std::make_unique<DeviceSave>();
    return *slot;
}

std::string DeviceSave::path() const {
    return eng::FileUtils::getInstance().getWritablePath() + kFileName;
}

DeviceSave::DeviceSave() : record_(defaults()) {
    log("[DeviceSave] Load from: ", path());
    log("curDeviceLang = ", eng::NativeBridge::get().deviceInfo().language);
    auto text = eng::FileUtils::getInstance().getStringFromFile(path());
    // Two characters or fewer, such as "{}", hold nothing to merge.
    if (text && text->size() > 2) {
        auto stored = eng::json::parse(*text);
        if (stored && stored->is_object()) mergeOver(record_, *stored);
    }
    // A record that still has 0 here gets both languages set, even over stored ones. The change
    // stays in memory until someone calls save().
    if (record_["initialization"] == 0) {
        record_["language"] = "zh-Hans";
        record_["locallanguage"] = "zh_cn";
        record_["initialization"] = 1;
    }
}

void DeviceSave::save() {
    log("[DeviceSave] Saving to: ", path());
    eng::FileUtils::getInstance().writeStringToFile(eng::json::dump(record_), path());
}

// ---- audio states

void DeviceSave::initCurAudioState() {
    auto it = record_.find("audiolang");
    if (it == record_.end() || !it->is_object()) {
        record_["audiolang"] = Json::object();
        log("###############NOT AUDIO!");
        return;
    }
    for (const auto& [language, state] : it->items()) log(language, state);
}

Json& DeviceSave::getAllAudioState() {
    if (!record_.contains("audiolang") || !record_["audiolang"].is_object()) {
        record_["audiolang"] = Json::object();
    }
    return record_["audiolang"];
}

void DeviceSave::setCurAudioState(const std::string& language, const std::optional<Json>& state,
                                  const std::optional<std::string>& md5) {
    // This is a reference into record_, so the save() below writes it. An absent state or md5
    // leaves the old value untouched.
    Json& entry = getAllAudioState()[language];
    if (!entry.is_object()) entry = Json::object();
    if (state) entry["audiostate"] = *state;
    if (md5) entry["audiomd5"] = *md5;
    save();
}

bool DeviceSave::isAlreadyAudioDowning() const {
    auto it = record_.find("audiolang");
    if (it == record_.end() || !it->is_object()) return false;
    for (const auto& [language, entry] : it->items()) {
        if (!entry.is_object() || !entry.contains("audiostate")) continue;
        const Json& s = entry["audiostate"];
        // Null and booleans are settled states; a value of another type, such as a number or a
        // string, counts as a download in progress.
        if (!s.is_null() && !s.is_boolean()) return true;
    }
    return false;
}

// Looks up with find(), so asking adds no entries to the record. A gap at any level, or a null
// value, comes back as false.
Json DeviceSave::member(const std::string& language, const char* key) const {
    auto it = record_.find("audiolang");
    if (it == record_.end() || !it->is_object()) return false;
    auto entry = it->find(language);
    if (entry == it->end() || !entry->is_object()) return false;
    auto v = entry->find(key);
    return v == entry->end() || v->is_null() ? Json(false) : *v;
}

Json DeviceSave::getCurAudioMD5(const std::string& language) const {
    return member(language, "audiomd5");
}

Json DeviceSave::getCurAudioState(const std::string& language) const {
    return member(language, "audiostate");
}

}  // namespace fw
