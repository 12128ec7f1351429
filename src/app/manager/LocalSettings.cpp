/*
 * Keeps all settings as one JSON object in memory, read at construction and written back whole.
 * Getters look an entry up and fall back to a default when it is absent or of another type; most
 * setters go through put, whose Store mode decides between writing the file now and marking the
 * change in changed_. Marked changes go out with the next save, such as the one in the exit hook.
 * The top level mixes entries for the whole device, maps from user id to a value, and one object
 * per player under the user id.
 */
#include "app/manager/LocalSettings.h"

#include <cmath>

#include "Log.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/host/Host.h"

namespace fw {

using eng::Json;

namespace {

bool asBool(const Json* v, bool fallback) {
    // Accepts a JSON boolean and nothing else: a stored 1 gives the fallback.
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::optional<bool> asOptBool(const Json* v) {
    // Keeps "never stored" apart from a stored false, for entries where the caller has to tell
    // them apart.
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

double asNumber(const Json* v, double fallback) {
    return v && v->is_number() ? v->get<double>() : fallback;
}

int asInt(const Json* v, int fallback) {
    // A stored fraction is rounded to the nearest whole number, so 2.6 reads as 3.
    return v && v->is_number() ? static_cast<int>(std::lround(v->get<double>())) : fallback;
}

const Json* member(const Json& obj, std::string_view key) {
    // A null result for anything but an object lets lookups be chained without checking each
    // level. The pointer leads into the stored settings and must not be kept across a change to
    // them.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// An event code as map-key text: whole numbers without a fraction, texts as they are.
std::string codeText(const Json& code) {
    if (code.is_string()) return code.get<std::string>();
    // The number 12, the number 12.0 and the text "12" all become 12, so a code finds its mark
    // again whichever way the caller holds it.
    if (code.is_number_integer() || code.is_number_unsigned()) return code.dump();
    if (code.is_number()) return std::to_string(std::llround(code.get<double>()));
    return eng::json::dump(code);
}

std::string networkKey(std::string_view network, const Json& code) {
    // Code 12 of network "net" is kept under "net_12".
    std::string key(network);
    key += '_';
    key += codeText(code);
    return key;
}

// Player objects sit under their user id as decimal text.
bool isUidKey(std::string_view key) {
    // Lets resetPopFhgHelpUI tell player objects from the named entries beside them at the top
    // level.
    return !key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos;
}

std::int64_t dayOf(double serverTime) {
    // Whole days of 86400 seconds since time zero, with no time zone applied: 172799 falls on day
    // 1 and 172800 on day 2.
    return static_cast<std::int64_t>(std::floor(serverTime / 86400.0));
}

}  // namespace

std::unique_ptr<LocalSettings> LocalSettings::create() {
    auto& files = eng::FileUtils::getInstance();
    return std::make_unique<LocalSettings>(
        eng::FileUtils::join(files.getWritablePath(), kFileName));
}

LocalSettings::LocalSettings(std::string path) : filename_(std::move(path)) {
    load();
    if (auto* host = eng::Host::getInstance()) {
        // Writes out at exit whatever was only marked. The hook captures this, which is why the
        // destructor has to take it back.
        exitHook_ = host->addExitHook([this] { save(); });
    }
}

LocalSettings::~LocalSettings() {
    // 0 means that no hook was placed, because there was no host at construction.
    if (exitHook_ == 0) return;
    if (auto* host = eng::Host::getInstance()) host->removeExitHook(exitHook_);
}

void LocalSettings::load() {
    auto& files = eng::FileUtils::getInstance();
    // A readable object ends the load early. An empty file or the text "null" counts as having no
    // settings yet, while unreadable or wrong content is first moved out of the way by setAside.
    if (files.isFileExist(filename_)) {
        std::optional<std::string> read = files.getStringFromFile(filename_);
        if (!read) {
            setAside("cannot be read");
        } else if (!read->empty() && *read != "null") {
            auto parsed = eng::json::parse(*read);
            if (parsed && parsed->is_object()) {
                values_ = std::move(*parsed);
                return;
            }
            setAside("does not hold a JSON object");
        }
    }
    // Creates the file when there was none or when it has just been moved aside. An empty file
    // still exists, so it waits for the first real change.
    if (!files.isFileExist(filename_) && !saveBlocked_) {
        // Needed because save returns at once when nothing is marked.
        changed_ = true;
        save();
    }
}

void LocalSettings::setAside(const char* why) {
    if (auto aside = eng::FileUtils::getInstance().keepAside(filename_)) {
        // The settings now start empty under the old file name, and the former content stays on
        // disk under the new one.
        log_error(std::string("the local settings file ") + why + "; kept as " + *aside +
                  ", starting empty");
        keptAside_ = std::move(aside);
        return;
    }
    log_error(std::string("the local settings file ") + why +
              " and cannot be moved aside; nothing is saved over it this run");
    // With the old file still in place, a save would overwrite content that might yet be
    // recovered, so save refuses from here on.
    saveBlocked_ = true;
}

bool LocalSettings::save() {
    // Nothing to write counts as success.
    if (!changed_) return true;
    // The block is tested first, so a blocked file is never opened for writing. After a failure
    // changed_ stays set, and the next save tries again with everything marked since.
    if (saveBlocked_ ||
        !eng::FileUtils::getInstance().writeStringToFile(eng::json::dump(values_), filename_)) {
        log_error("could not write the local settings file", filename_);
        // Due only while the player has not been told, so repeated failures lead to one notice per
        // run.
        unsavedDue_ = !unsavedTold_;
        tellUnsaved();
        return false;
    }
    changed_ = false;
    return true;
}

void LocalSettings::setUnsavedNotice(std::function<bool()> notice) {
    unsavedNotice_ = std::move(notice);
    // The constructor may already have failed to save before a notice could be set, so one that is
    // due goes out now.
    tellUnsaved();
}

void LocalSettings::tellUnsaved() {
    if (!unsavedDue_ || !unsavedNotice_) return;
    // A false answer means that the notice was not given; it stays due and is tried again at the
    // next failed save or when a new notice is set.
    if (!unsavedNotice_()) return;
    unsavedDue_ = false;
    unsavedTold_ = true;
}

std::int64_t LocalSettings::currentUid() const {
    // The player is held weakly. Without one, personal entries are read and written under the
    // default user id.
    auto p = player_.lock();
    return p ? p->currentUid() : kDefaultUid;
}

double LocalSettings::currentServerTime() const {
    auto p = player_.lock();
    // Falls back to the device's clock while no player is there to give the server's time.
    return p ? p->currentServerTime() : eng::clock().wall();
}

const Json* LocalSettings::global(std::string_view key) const {
    return member(values_, key);
}

const Json* LocalSettings::mine(std::string_view key) const {
    // Reading never creates the player's object; only myObject does.
    const Json* obj = member(values_, uidKey());
    return obj ? member(*obj, key) : nullptr;
}

Json& LocalSettings::myObject() {
    // Creates the entry when it is missing, and replaces one that is not an object so that the
    // callers can index it.
    Json& obj = values_[uidKey()];
    if (!obj.is_object()) obj = Json::object();
    return obj;
}

void LocalSettings::put(Json& obj, std::string_view key, Json value, Store how) {
    if (how == Store::MarkIfDifferent) {
        // An equal value is dropped before anything is marked, which spares a file write for a
        // setting put back to what it was.
        const Json* held = member(obj, key);
        if (held && *held == value) return;
    }
    obj[std::string(key)] = std::move(value);
    changed_ = true;
    // Writes the whole object, so changes that were only marked earlier reach the file too.
    if (how == Store::AtOnce) save();
}

void LocalSettings::markAndSave() {
    changed_ = true;
    save();
}

const Json* LocalSettings::inUserMap(std::string_view mapKey) const {
    // A map looks like {"hintRecruit": {"1001": false}}: first the name of the setting, then the
    // user id.
    const Json* map = global(mapKey);
    return map ? member(*map, uidKey()) : nullptr;
}

void LocalSettings::putInUserMap(std::string_view mapKey, Json value, Store how) {
    Json& map = values_[std::string(mapKey)];
    if (!map.is_object()) map = Json::object();
    put(map, uidKey(), std::move(value), how);
}

void LocalSettings::resetUserMap(std::string_view mapKey) {
    auto it = values_.find(mapKey);
    if (it == values_.end() || !it->is_object()) return;
    // True means "show again". It is set for every user listed in the map, not just the current
    // one; users not listed read as true by default. The change is only marked, so the caller
    // decides when to save.
    for (auto& [uid, flag] : it->items()) flag = true;
    changed_ = true;
}

void LocalSettings::resetYesterdayData() {
    const std::int64_t today = dayOf(currentServerTime());
    const Json* stored = global("date");
    // The same day as stored: the daily flags keep what the player chose.
    if (stored && stored->is_number() && std::llround(stored->get<double>()) == today) return;
    // On the first run there is no stored day and nothing to reset, so only the date is recorded.
    // A stored date that is not a number counts as another day.
    if (stored) {
        resetUserMap("hintRecruit");
        resetUserMap("manorNotice");
    }
    values_["date"] = today;
    // One save covers both resets and the new date.
    markAndSave();
}

// ---- sound

bool LocalSettings::getMusicEnabled() const {
    return asBool(global("mcEnabled"), true);
}
void LocalSettings::setMusicEnabled(bool on) {
    // Marked without a write, so moving a switch or a volume back and forth does not touch the
    // file each time.
    putGlobal("mcEnabled", on, Store::MarkIfDifferent);
}
bool LocalSettings::getEffectEnabled() const {
    return asBool(global("efEnabled"), true);
}
void LocalSettings::setEffectEnabled(bool on) {
    putGlobal("efEnabled", on, Store::MarkIfDifferent);
}
bool LocalSettings::getSystemSwitchEnabled() const {
    return asBool(global("systemSwitchEnabled"), true);
}
void LocalSettings::setSystemSwitchEnabled(bool on) {
    putGlobal("systemSwitchEnabled", on, Store::MarkIfDifferent);
}
int LocalSettings::getMusicVolume() const {
    return asInt(global("musicVolume"), 100);
}
void LocalSettings::setMusicVolume(int percent) {
    putGlobal("musicVolume", percent, Store::MarkIfDifferent);
}
int LocalSettings::getEffectsVolume() const {
    return asInt(global("effectsVolume"), 100);
}
void LocalSettings::setEffectsVolume(int percent) {
    putGlobal("effectsVolume", percent, Store::MarkIfDifferent);
}

// ---- login agreement

std::optional<bool> LocalSettings::getIsReadUserInfo() const {
    // No value means that the box was never ticked or unticked on this device.
    return asOptBool(global("readUserInfo"));
}
void LocalSettings::setIsReadUserInfo(bool ticked) {
    putGlobal("readUserInfo", ticked, Store::Mark);
}

// ---- conversion-report marks

bool LocalSettings::getOthAPIState(std::string_view network, const Json& code) const {
    const Json* states = global("apiStates");
    return asBool(states ? member(*states, networkKey(network, code)) : nullptr, false);
}
void LocalSettings::setOthAPIState(std::string_view network, const Json& code, bool done) {
    Json& states = values_["apiStates"];
    if (!states.is_object()) states = Json::object();
    // Written at once, so that a mark is not lost if the app is killed soon after the report.
    put(states, networkKey(network, code), done, Store::AtOnce);
}
bool LocalSettings::getUseAPIState(const Json& code) const {
    // Shares the map with the per-network marks, but the key is the bare code: "12" here beside
    // "net_12" there.
    const Json* states = global("apiStates");
    return asBool(states ? member(*states, codeText(code)) : nullptr, false);
}
void LocalSettings::setUseAPIState(const Json& code, bool done) {
    Json& states = values_["apiStates"];
    if (!states.is_object()) states = Json::object();
    put(states, codeText(code), done, Store::AtOnce);
}
std::optional<std::int64_t> LocalSettings::getApiSucTime(std::string_view network,
                                                         const Json& code) const {
    const Json* times = global("apiSucTimes");
    const Json* v = times ? member(*times, networkKey(network, code)) : nullptr;
    // No value when no success was recorded, which keeps that apart from a stored time of 0.
    if (!v || !v->is_number()) return std::nullopt;
    return std::llround(v->get<double>());
}
void LocalSettings::setApiSucTime(std::string_view network, const Json& code, double time) {
    Json& times = values_["apiSucTimes"];
    if (!times.is_object()) times = Json::object();
    put(times, networkKey(network, code), std::llround(time), Store::AtOnce);
}

// ---- per-user flags in global maps

bool LocalSettings::getHintRecruitShow() const {
    // A user without an entry gets the hint. A stored false lasts until resetYesterdayData finds a
    // new day, and the manor notice works the same way.
    return asBool(inUserMap("hintRecruit"), true);
}
void LocalSettings::setHintRecruitShow(bool show) {
    putInUserMap("hintRecruit", show, Store::AtOnce);
}
void LocalSettings::resetHintRecruitShow() {
    resetUserMap("hintRecruit");
}
bool LocalSettings::getManorNoticeShow() const {
    return asBool(inUserMap("manorNotice"), true);
}
void LocalSettings::setManorNoticeShow(bool show) {
    putInUserMap("manorNotice", show, Store::AtOnce);
}
void LocalSettings::resetManorNoticeShow() {
    resetUserMap("manorNotice");
}
bool LocalSettings::getShowBindRedDot() const {
    // Unlike the two daily flags, this one and the friend home notice are not touched by
    // resetYesterdayData; they last until set again.
    return asBool(inUserMap("showBindRedDot"), true);
}
void LocalSettings::setShowBindRedDot(bool show) {
    putInUserMap("showBindRedDot", show, Store::AtOnce);
}
bool LocalSettings::getFriendHomeShow() const {
    return asBool(inUserMap("friendHomeNotice"), true);
}
void LocalSettings::setFriendHomeShow(bool show) {
    putInUserMap("friendHomeNotice", show, Store::AtOnce);
}
double LocalSettings::getRankNoticeShow() const {
    return asNumber(inUserMap("rankNotice"), 0);
}
void LocalSettings::setRankNoticeShow(double time) {
    putInUserMap("rankNotice", time, Store::AtOnce);
}
std::int64_t LocalSettings::getLeaveMsgID(std::int64_t uid) const {
    const Json* ids = global("leaveMsgIds");
    // Looked up under the uid passed in, not the current player's. -1 stands for no stored
    // message.
    const Json* v = ids ? member(*ids, std::to_string(uid)) : nullptr;
    return v && v->is_number() ? std::llround(v->get<double>()) : -1;
}
void LocalSettings::setLeaveMsgID(std::int64_t uid, std::int64_t messageId) {
    Json& ids = values_["leaveMsgIds"];
    if (!ids.is_object()) ids = Json::object();
    put(ids, std::to_string(uid), messageId, Store::AtOnce);
}

// ---- one-shot and guide entries

bool LocalSettings::isFistStraightBack() {
    // Asking uses the answer up: the first call stores the mark and gives true, later ones give
    // false. Call it only when the first-time action will really follow.
    if (asBool(global("isFistStraightBack"), false)) return false;
    putGlobal("isFistStraightBack", true, Store::AtOnce);
    return true;
}
bool LocalSettings::getFirstReapSkillValueTips() {
    // Here the mere presence of the entry counts, whatever its value.
    if (global("firstReapSkillValue")) return false;
    putGlobal("firstReapSkillValue", true, Store::AtOnce);
    return true;
}
Json LocalSettings::getSuperPickGuide() const {
    const Json* v = global("SuperPickGuide");
    return v ? *v : Json();
}
void LocalSettings::setSuperPickGuide(const Json& state) {
    putGlobal("SuperPickGuide", state, Store::MarkIfDifferent);
}
std::optional<bool> LocalSettings::getFruitMarkGuide() const {
    return asOptBool(global("FruitMarkGuide"));
}
void LocalSettings::setFruitMarkGuide(bool shown) {
    putGlobal("FruitMarkGuide", shown, Store::MarkIfDifferent);
}
Json LocalSettings::getBossActiveList() const {
    const Json* v = global("bossActiveList");
    // Callers get a list in any case, empty when nothing usable is stored.
    return v && v->is_array() ? *v : Json::array();
}
void LocalSettings::setBossActiveList(const Json& list) {
    putGlobal("bossActiveList", list, Store::Mark);
}
double LocalSettings::getFriendDynamicTime() const {
    return asNumber(global("dynamicTime"), 0);
}
void LocalSettings::setFriendDynamicTime(double time) {
    putGlobal("dynamicTime", time, Store::MarkIfDifferent);
}

// ---- the current player's entries

void LocalSettings::setGameData(const Json& record) {
    Json& data = myObject()["gameData"];
    if (!data.is_object()) data = Json::object();
    if (record.is_object()) {
        // Merges field by field: {a: 1, b: 2} held and {b: 3} passed gives {a: 1, b: 3}. A field
        // left out of the record is kept, so nothing can be removed this way, and a record that is
        // not an object changes no field.
        for (const auto& [key, value] : record.items()) data[key] = value;
    }
    markAndSave();
}
Json LocalSettings::getGameData() const {
    const Json* v = mine("gameData");
    return v ? *v : Json();
}

double LocalSettings::getIsPopGonggaoTime() const {
    return asNumber(mine("popGonggaoTime"), 0);
}
void LocalSettings::setIsPopGonggaoTime(double serverTime) {
    // Kept in the player's own object, so two accounts on one device do not share it. It is only
    // marked and reaches the file with a later save; the pop-up counters below work alike.
    putMine("popGonggaoTime", serverTime, Store::Mark);
}
int LocalSettings::getIsPopTixian() const {
    return asInt(mine("popTixian"), 0);
}
void LocalSettings::setIsPopTixian(int n) {
    putMine("popTixian", n, Store::Mark);
}
int LocalSettings::getIsPopFenghong() const {
    return asInt(mine("popFenghong"), 0);
}
void LocalSettings::setIsPopFenghong(int n) {
    putMine("popFenghong", n, Store::Mark);
}
int LocalSettings::getIsPoponemoney() const {
    return asInt(mine("poponemoney"), 0);
}
void LocalSettings::setIsPoponemoney(int n) {
    putMine("poponemoney", n, Store::Mark);
}
bool LocalSettings::getShock() {
    const Json* v = mine("Shock");
    if (v && v->is_boolean()) return v->get<bool>();
    // Puts the default in place without marking a change, so a mere read causes no file write.
    myObject()["Shock"] = true;
    return true;
}
void LocalSettings::setShock(bool on) {
    putMine("Shock", on, Store::Mark);
}
double LocalSettings::getIsPopFinalTime() const {
    return asNumber(mine("popFinalTime"), 0);
}
void LocalSettings::setIsPopFinalTime(double time) {
    putMine("popFinalTime", time, Store::Mark);
}
double LocalSettings::getRedCountdown() const {
    return asNumber(mine("RedCountdown"), 0);
}
void LocalSettings::setRedCountdown(double time) {
    putMine("RedCountdown", time, Store::Mark);
}
std::optional<bool> LocalSettings::getIsOpenAppStoreNotice() const {
    return asOptBool(mine("IsOpenAppStoreNotice"));
}
void LocalSettings::setIsOpenAppStoreNotice(bool shown) {
    putMine("IsOpenAppStoreNotice", shown, Store::AtOnce);
}
std::optional<bool> LocalSettings::gettPopFhgHelpUI() const {
    return asOptBool(mine("popFhgHelp"));
}
void LocalSettings::setPopFhgHelpUI(bool dontShow) {
    putMine("popFhgHelp", dontShow, Store::AtOnce);
}
void LocalSettings::resetPopFhgHelpUI() {
    for (auto& [key, entry] : values_.items()) {
        // Covers every player on the device. Named top-level entries are skipped, as their keys
        // are not all digits.
        if (isUidKey(key) && entry.is_object()) entry.erase("popFhgHelp");
    }
    if (!values_.empty()) changed_ = true;
}
bool LocalSettings::getFruitBookFirstUnlock() const {
    // True means that the first unlock is still to come, so a new player starts with it pending.
    return asBool(mine("fruitBookFirstUnlock"), true);
}
void LocalSettings::setFruitBookFirstUnlock(bool pending) {
    putMine("fruitBookFirstUnlock", pending, Store::AtOnce);
}
Json LocalSettings::getFriendMessageTime() const {
    const Json* v = mine("messageTime");
    return v ? *v : Json("");
}
void LocalSettings::setFriendMessageTime(const Json& time) {
    putMine("messageTime", time, Store::AtOnce);
}
int LocalSettings::getIsPopRaiders() const {
    return asInt(mine("Raiders"), 0);
}
void LocalSettings::setIsPopRaiders(int n) {
    putMine("Raiders", n, Store::Mark);
}
int LocalSettings::getIsPopWanfa() const {
    return asInt(mine("popWanfa"), 0);
}
void LocalSettings::setIsPopWanfa(int n) {
    putMine("popWanfa", n, Store::Mark);
}
int LocalSettings::getIsPopFive() const {
    return asInt(mine("popFive"), 0);
}
void LocalSettings::setIsPopFive(int n) {
    putMine("popFive", n, Store::Mark);
}
int LocalSettings::getIsPopMove() const {
    return asInt(mine("popMove"), 0);
}
void LocalSettings::setIsPopMove(int n) {
    putMine("popMove", n, Store::Mark);
}
int LocalSettings::getIsPopKeji() const {
    return asInt(mine("popKeji"), 0);
}
void LocalSettings::setIsPopKeji(int n) {
    putMine("popKeji", n, Store::Mark);
}
int LocalSettings::getIsPopNewmoney() const {
    return asInt(mine("popNewmoney"), 0);
}
void LocalSettings::setIsPopNewmoney(int n) {
    putMine("popNewmoney", n, Store::Mark);
}

double LocalSettings::getFruitsBonus(int index) const {
    const Json* days = mine("fhgget");
    // Indexes count from 1. A slot that does not exist reads as 0, the same as one never set.
    if (!days || !days->is_array() || index < 1 || index > static_cast<int>(days->size())) {
        return 0;
    }
    return asNumber(&(*days)[static_cast<std::size_t>(index - 1)], 0);
}
void LocalSettings::setFruitsBonus(int index, double day) {
    if (index < 1 || index > 4) return;
    Json& days = myObject()["fhgget"];
    // Anything but a list of four is replaced by zeros. On a new player, index 3 with day 20 gives
    // [0, 0, 20, 0].
    if (!days.is_array() || days.size() != 4) days = Json::array({0, 0, 0, 0});
    days[static_cast<std::size_t>(index - 1)] = day;
    // The slot is written directly and not through put, so the change has to be marked by hand.
    changed_ = true;
}
double LocalSettings::getWithActivityTime() const {
    return asNumber(mine("WithActivityTime"), 0);
}
void LocalSettings::setWithActivityTime(double time) {
    putMine("WithActivityTime", time, Store::AtOnce);
}
bool LocalSettings::getWithActivityGuide() const {
    // True until the guide has been dealt with, so a player without an entry still gets it.
    return asBool(mine("WithActivityGuide"), true);
}
void LocalSettings::setWithActivityGuide(bool pending) {
    putMine("WithActivityGuide", pending, Store::AtOnce);
}
Json LocalSettings::getWithActivityFirst() const {
    const Json* v = mine("WithActivityFirst");
    // An absent entry reads as the number 0, not as null; a stored value comes back in whatever
    // JSON type it was given.
    return v ? *v : Json(0);
}
void LocalSettings::setWithActivityFirst(const Json& value) {
    putMine("WithActivityFirst", value, Store::AtOnce);
}

}  // namespace fw
