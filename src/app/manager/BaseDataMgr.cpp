/*
 * Holds the player's record (identity, currencies, level, video counters) and keeps it in step
 * with the server and the screens. loginData settles whose data it is, copies the login fields,
 * passes the base record to updateBaseData and then starts the further downloads, which need the
 * uid. Requests leave through the function table links_, filled by defaultLinks, and changes are
 * announced over the bus. Two gates hold back the uploads of coins and sign-in tips until the
 * stored record was read in this login, and setUid drops the former player's data when the uid
 * changes.
 */
#include "app/manager/BaseDataMgr.h"

#include <cmath>

#include "G.h"
#include "Log.h"
#include "app/data/Device.h"
#include "app/manager/DataEvents.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/LandDataMgr.h"
#include "app/manager/MarqueeData.h"
#include "app/manager/PlantDataMgr.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/ChannelApply.h"
#include "app/network/NetClient.h"
#include "app/network/WebRequest.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/tools/ImageCache.h"
#include "config/NetConfig.h"
#include "engine/base/Random.h"
#include "engine/ui/SpriteFrame.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

using eng::Json;

namespace {

// A server value made a whole number: nearest, a half upwards; not a number counts as 0.
double whole(const Json& v) {
    // 2.5 becomes 3 and -2.5 becomes -2.
    return v.is_number() ? std::floor(v.get<double>() + 0.5) : 0;
}

// Missing member, null member and non-object all answer a null pointer, so callers need one check.
// The pointer leads into `obj` and is valid only as long as that is.
const Json* find(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// Takes a numeric member into `field` when the record has it.
template <class T>
void take(const Json& record, std::string_view key, T& field) {
    // A missing or non-numeric member leaves the field as it was. For a whole-number field the
    // cast drops the fraction, where whole() would round.
    const Json* v = find(record, key);
    if (v && v->is_number()) field = static_cast<T>(v->get<double>());
}

bool hasData(const NetReply& reply) {
    return reply.data && !reply.data->is_null();
}

std::optional<int> errorCode(const NetReply& reply) {
    if (!reply.err) return std::nullopt;
    return static_cast<int>(eng::json::getInt(*reply.err, "code"));
}

std::vector<BaseDataMgr::LevelRow> makeLevelTable() {
    struct Band {
        int upTo;
        double exp;
    };
    static constexpr Band bands[] = {{0, 0},       {5, 500},      {10, 1000},    {15, 2000},
                                     {20, 5000},   {25, 10000},   {30, 15000},   {40, 20000},
                                     {45, 25000},  {46, 50000},   {47, 100000},  {48, 200000},
                                     {49, 500000}, {64, 1200000}, {100, 1500000}};
    std::vector<BaseDataMgr::LevelRow> rows;
    int lv = 0;
    // `lv` runs on from band to band, so each level gets exactly one row: 0 costs 0, levels 1 to 5
    // cost 500, 6 to 10 cost 1000, and so on up to 100. The row's index therefore equals its
    // level, which getExpByLevel relies on.
    for (const Band& b : bands) {
        for (; lv <= b.upTo; ++lv) rows.push_back({lv, b.exp});
    }
    return rows;
}

// Each entry looks its service up when it is called, not when the table is built, so the manager
// can be constructed before the frame or the socket client exists.
BaseDataMgr::Links defaultLinks() {
    BaseDataMgr::Links l;
    l.send = [](std::string_view group, std::string_view cmd, const Json& request,
                BaseDataMgr::ReplyFn done) {
        if (!G::hasFrame() || !G::frame().netClient) {
            log("no socket client to send", std::string(group), std::string(cmd));
            // Without a client `done` is dropped uncalled; the caller learns of it only from the
            // returned NotSent.
            return SendResult::NotSent;
        }
        return G::NetClient().SendData(group, cmd, request, std::move(done));
    };
    l.addTaskNum = [](int taskId) {
        if (G::hasFrame() && G::frame().mainGame) {
            G::MainGame().get<TaskDataMgr>().addTaskNum(taskId);
        }
    };
    l.reportWatchedVideos = [](double count, double value) {
        G::ChannelApply().requestLookAdv(count, value);
    };
    l.kindsOfType = [](int plantType) {
        if (!G::hasFrame() || !G::frame().mainGame) return Json::array();
        return G::MainGame().get<PlantDataMgr>().getUnlockEntries(plantType);
    };
    l.showServerError = [](int code) {
        if (G::hasApp()) G::app().showFadeOnTop(cmd::err(code));
    };
    l.webGet = [](const std::string& url, std::function<void(const std::optional<Json>&)> done) {
        // Unlike `send`, this link does call `done` when there is no client, with an empty answer.
        if (!G::hasFrame() || !G::frame().netClient) return done(std::nullopt);
        auto req = std::make_shared<WebRequest>();
        req->url = url;
        req->callback = [done](WebRequest& r) {
            // Only status 200 with an object as the body counts as a reply; everything else
            // reaches the caller as the same empty answer.
            if (r.status == 200 && r.response && r.response->is_object()) return done(r.response);
            done(std::nullopt);
        };
        G::NetClient().HttpRequest(req);
    };
    l.cachedImage = [](const std::string& url, std::function<void(bool, const std::string&)> done) {
        cache::get(url, std::move(done));
    };
    l.initGoldCoin = [] { return std::optional<double>(G::NetConfig().initGoldCoin); };
    l.appStoreReview = [] { return G::NetConfig().AppStoreReview; };
    return l;
}

constexpr std::int64_t kSignInTipStart = 300000000;

// The item sheets every later screen finds its icons in; loaded with this manager and kept.
void loadItemSheets() {
    auto& cache = eng::SpriteFrameCache::getInstance();
    for (const char* sheet :
         {"res/item/Plist.plist", "res/item/caiping/Plist.plist", "res/item/icon/Plist.plist"}) {
        // The check keeps a second manager from loading the same sheets again.
        if (!cache.isSpriteFramesWithFileLoaded(sheet)) cache.addSpriteFramesWithFile(sheet);
    }
}

}  // namespace

// The base record as the local settings see it: whose entries are current, and the time.
class BaseDataMgr::Player final : public LocalSettings::CurrentPlayer {
  public:
    // Refers to the manager instead of copying from it, so uid and time are current at each
    // question; it may be asked only while the manager lives.
    explicit Player(const BaseDataMgr& base) : base_(base) {}
    std::int64_t currentUid() const override { return base_.uid(); }
    double currentServerTime() const override { return base_.getServerTime(); }

  private:
    const BaseDataMgr& base_;
};

BaseDataMgr::BaseDataMgr()
    : ParkResources(static_cast<ParkResources::Owner&>(*this)),
      links_(defaultLinks()),
      player_(std::make_shared<Player>(*this)) {
    loadItemSheets();
    expTab = levelTable();
    timeZone = kServerTimeZone;
    reset();
    name = "玩家" + Device::get().imei;
    // One shared player object serves both the local settings and the notices, so both follow this
    // manager's server time. It is attached last, once the fields have their starting values.
    if (G::hasLocalData()) G::LocalData().attachPlayer(player_);
    MarqueeData::systemNotices().attachClock(player_);
}

BaseDataMgr::~BaseDataMgr() = default;

// Built on the first call and kept for the whole run.
const std::vector<BaseDataMgr::LevelRow>& BaseDataMgr::levelTable() {
    static const std::vector<LevelRow> table = makeLevelTable();
    return table;
}

// An unset link counts as not in review. In review mode nothing is uploaded to or downloaded from
// the key-value store.
bool BaseDataMgr::reviewMode() const {
    return links_.appStoreReview && links_.appStoreReview();
}

Json BaseDataMgr::kindsOfType(int plantType) const {
    return links_.kindsOfType ? links_.kindsOfType(plantType) : Json::array();
}

// ---- identity, login and base record

void BaseDataMgr::setUid(std::int64_t id) {
    // Each base record names its player again, so without this check every refresh would wipe the
    // data just loaded.
    if (id == uid_) return;
    uid_ = id;
    forgetPlayer();
}

void BaseDataMgr::forgetPlayer() {
    ParkResources::forgetPlayer();
    resetFruitMarket();
    resetFruitBook();
    cashRedData = nullptr;
    cashDrawData = nullptr;
    cashcoin = nullptr;
    cashWithdraw = nullptr;
    webAdvNum.reset();
    webAdvVal.reset();
    signInTipCount.reset();
    leaveTime.reset();
    phone.reset();
    freshState = false;
    limitedtimeData = nullptr;
    // With the gates closed, the new player's coins and tip count cannot be uploaded before that
    // player's own stored values have been read.
    goldCoinGate_.forget();
    signInGate_.forget();
}

void BaseDataMgr::loginData(const Json& data) {
    const Json* json = find(data, "updateData");
    const std::optional<BaseRecord> base =
        json ? codec::recordFrom<BaseRecord>(*json) : std::nullopt;
    // Whose login this is comes first: a new player's fields must not be dropped again.
    if (base && base->uid != 0) setUid(static_cast<std::int64_t>(base->uid));
    if (const Json* v = find(data, "name"); v && v->is_string()) name = v->get<std::string>();
    if (const Json* v = find(data, "gender")) gender = *v;
    if (const Json* v = find(data, "headurl"); v && v->is_string()) headurl = v->get<std::string>();
    if (const Json* v = find(data, "unionid"); v && v->is_string()) unionid = v->get<std::string>();
    if (const Json* v = find(data, "reg_tm"); v && v->is_number()) register_time = v->get<double>();
    // Accepts a boolean or a number; a number counts as true when it rounds to something other
    // than 0, so 1 is true and 0.4 is false.
    if (const Json* v = find(data, "fresh_acc"))
        new_user = v->is_boolean() ? v->get<bool>() : whole(*v) != 0;
    if (const Json* v = find(data, "reg_client_type"); v && v->is_number()) {
        client_type = static_cast<std::int64_t>(whole(*v));
    }
    bubbleTime = static_cast<int>(eng::random().range(EC_bubbleLimit::min, EC_bubbleLimit::max));
    // Has to come after setUid, which clears leaveTime when the player changes.
    if (const Json* v = find(data, "offline_seconds"); v && v->is_number())
        leaveTime = v->get<double>();
    // Applied after the login's own fields, so listeners of the event it sends already find the
    // new name, gender and register time.
    if (base) updateBaseData(*base);
    // The requests from here on come last because the download requests carry the uid settled
    // above.
    readSignInData();
    loadUnlockData();
    reqWhackAMoleConfig();
    reqWishingWellCount();
}

void BaseDataMgr::updateBaseData(const BaseRecord& r, std::optional<bool> refresh) {
    // Every record the server sends names its player and its time; one without them (a
    // zero) leaves whose data this is and the clock as they are.
    if (r.uid != 0) setUid(static_cast<std::int64_t>(r.uid));
    // The clock is set to the server's number plus timeZone, so whoever reads getServerTime gets
    // the shifted time and must not add the zone again.
    if (r.server_uct != 0) setServerTime(static_cast<double>(r.server_uct) + timeZone);
    setRedEnvelopes(static_cast<double>(r.redpack));
    CashRed = static_cast<double>(r.cash_coin);
    curLevelMaxExp = r.role.experience.denominator;
    exp = r.role.experience.molecule;
    // Passing true keeps setLevel silent even on a later refresh; listeners learn of the new level
    // from the single event at the end.
    setLevel(static_cast<int>(r.role.level), true);
    curcardcombo = r.cur_card_combo;
    maxcardcombo = r.max_card_combo;
    sumcardcombo = r.sum_card_combo;
    todayWatchVideoMac = r.today_video_mac;
    todayWatchVideoAcc = r.today_video_acc;
    historyWatchVideoMac = r.history_video_mac;
    historyWatchVideoAcc = r.history_video_acc;
    online_seconds = static_cast<double>(r.online_seconds);
    day_seconds = static_cast<double>(r.day_seconds);
    game_seconds = static_cast<double>(r.game_seconds);
    todayPassCount = r.day_pass_count;
    todayPassScore = r.day_pass_score;
    // Carries null when the caller gave no `refresh`, as at login, and true when the record was
    // asked for by reqRefreshBaseData.
    bus::notify(kUserLoginData, refresh ? Json(*refresh) : Json());
}

int BaseDataMgr::sendSevenDayInfo(ReplyFn done) {
    return links_.send("new_task", "info", Json::object(), std::move(done));
}

int BaseDataMgr::sendSign(std::string_view cmd, ReplyFn done) {
    return links_.send("sign", cmd, Json::object(), std::move(done));
}

int BaseDataMgr::sendActivity(const char* cmd, const Json& request, ReplyFn done) {
    return links_.send("cash_activity", cmd, request, std::move(done));
}

int BaseDataMgr::sendMarketCommand(std::string_view group, std::string_view cmd,
                                   const Json& request, ReplyFn done) {
    return links_.send(group, cmd, request, std::move(done));
}

int BaseDataMgr::sendBookCommand(std::string_view cmd, const Json& request, ReplyFn done) {
    return links_.send("fruit_book", cmd, request, std::move(done));
}

// Applies the coin entries in order and skips other categories. From 100 coins, add 50 and sub 30
// give 120, and a reset to 10 then gives 10. Nothing is uploaded here, unlike in addGoldCoin.
void BaseDataMgr::applyChanges(const Json& changes) {
    for (const Json& c : changes) {
        if (eng::json::getInt(c, "category") != EC_DataType::coin) continue;
        const double value = eng::json::getNumber(c, "value");
        switch (eng::json::getInt(c, "updateType")) {
            case EC_updateType::add:
                goldCoin += value;
                break;
            case EC_updateType::sub:
                goldCoin -= value;
                break;
            case EC_updateType::reset:
                goldCoin = value;
                break;
            default:
                // Goes on with the next entry of the loop, so an unknown update type neither
                // changes the coins nor sends an event.
                continue;
        }
        // Asked once per coin entry: a set isNoReshView silences only the first of several, and
        // the next one is announced again.
        if (takeRefresh()) bus::notify(kRefreshGoldCoin);
    }
}

void BaseDataMgr::reqRefreshBaseData() {
    links_.send("auth", "update", Json{{"ignore", 0}}, [this](const NetReply& reply) {
        // A usable record is applied, otherwise an error code is shown; a reply with neither
        // changes nothing.
        if (auto base = replyRecord<BaseRecord>(reply)) {
            updateBaseData(*base, true);
        } else if (auto code = errorCode(reply)) {
            links_.showServerError(*code);
        }
    });
}

void BaseDataMgr::reset() {
    cashCowInfo = {{"count", 0}};
    resetWithdrawalActivity();
    redEnvelopes = CashRed = goldCoin = 0;
    crystal = 0;
    industryValue = exp = curLevelMaxExp = 0;
    level = 0;
    signDays = 0;
    todayWatchVideoMac = todayWatchVideoAcc = historyWatchVideoMac = historyWatchVideoAcc = 0;
    dayTotalVideoMac = dayTotalVideoAcc = 0;
    todayPassCount = todayPassScore = 0;
    bubbleTime = 0;
    getCashCoinRestCount = 0;
    online_seconds = day_seconds = game_seconds = 0;
    curcardcombo = maxcardcombo = sumcardcombo = 0;
    restoreGameConfig();
    resetParkResources();
    resetSevenTask();
    resetFruitMarket();
    resetFruitBook();
    // The coins were just set to 0 without being read. An open gate would let the next addGoldCoin
    // store 0 plus the gain over the player's real amount.
    goldCoinGate_.forget();
    signInGate_.forget();
}

// bubbleRedTab starts without a videoRed entry, so checkBubbleVideoRed answers nothing until one
// is set.
void BaseDataMgr::restoreGameConfig() {
    gameConfig = Json{{"cjphCD", 0},          {"cjphMaxCD", 30},
                      {"zdhcCD", 0},          {"bubbleRedTab", Json::object()},
                      {"bubbleRedMaxNum", 3}, {"curBubbleRedNum", 0}};
}

// ---- currencies

bool BaseDataMgr::takeRefresh() {
    // The flag works once: asking for it also clears it. Setting isNoReshView thus silences the
    // next change that asks, and a method should ask only once per change or it uses up the
    // silence early.
    bool refresh = !isNoReshView;
    isNoReshView = false;
    return refresh;
}

void BaseDataMgr::setRedEnvelopes(double value) {
    redEnvelopes = value;
    if (takeRefresh()) bus::notify(kRefreshRedEnvelopes);
}

void BaseDataMgr::addRedEnvelopes(double value) {
    redEnvelopes += value;
    if (takeRefresh()) bus::notify(kRefreshRedEnvelopes);
}

// Announces in any case and leaves isNoReshView untouched, so a pending silence stays in force for
// the next change that asks.
void BaseDataMgr::addCashRed(double value) {
    CashRed += value;
    bus::notify(kRefreshCashRed);
}

// The gain always counts locally, but the upload holds the new total, not the difference. That is
// why it waits for the gate: a total built on unread coins would overwrite the stored ones.
void BaseDataMgr::addGoldCoin(double value) {
    goldCoin += value;
    if (goldCoinGate_.mayUpload()) {
        saveDataToServer(Json{{"goldCoin", goldCoin}}, records::kGoldCoin);
    } else {
        log("coins not uploaded: the stored coins were not read in this login");
    }
    if (takeRefresh()) bus::notify(kRefreshGoldCoin);
}

void BaseDataMgr::setGoldCoin(const NetReply& reply) {
    auto d = records::readDownload(reply);
    // Noted before the value is used, so the gate judges every reply, including one without a
    // stored record.
    goldCoinGate_.noteRead(d);
    if (d.stored()) {
        goldCoin = eng::json::getNumber(d.value, "goldCoin");
    } else {
        // Without stored coins the player starts with the configured amount, or with kInitGoldCoin
        // when none is configured.
        auto configured = links_.initGoldCoin ? links_.initGoldCoin() : std::nullopt;
        goldCoin = configured.value_or(kInitGoldCoin);
    }
    // A negative stored or configured amount becomes 0. No event is sent from here.
    if (goldCoin <= 0) goldCoin = 0;
}

// ---- level and experience

void BaseDataMgr::setLevel(int value, bool atLogin) {
    const int old = level;
    level = value;
    // The event says whether the level rose: 5 to 6 sends true, 6 to 6 or 6 to 5 sends false.
    if (!atLogin) bus::notify(kRefreshLevel, value > old);
}

// A plain number replaces only the experience; an object may bring the level's maximum as well,
// and whichever part is missing stays as it was.
void BaseDataMgr::setExp(const Json& value) {
    if (value.is_number()) {
        exp = value.get<double>();
        return;
    }
    take(value, "denominator", curLevelMaxExp);
    take(value, "molecule", exp);
}

// A percentage, full at the highest level. The server's maximum is used when above 0, else the
// table's row for the next level: at level 5 with 250 experience that is 250 of 1000, so 25. It is
// not capped, so experience beyond the maximum gives more than 100.
double BaseDataMgr::getExpProgress() const {
    if (level >= EC_UserMaxLevel) return 100;
    double divisor = curLevelMaxExp;
    if (divisor <= 0) divisor = getExpByLevel(level + 1).value_or(0);
    if (divisor <= 0) return 0;
    return exp / divisor * 100;
}

std::optional<double> BaseDataMgr::getExpByLevel(int lv) const {
    if (lv < 0 || lv >= static_cast<int>(expTab.size())) return std::nullopt;
    return expTab[static_cast<std::size_t>(lv)].exp;
}

// ---- video counters

bool BaseDataMgr::TimesOnline() const {
    // Both counters need something left: with 10 of 10 used on one, the answer is false even if
    // the other has 5 to go.
    return dayTotalVideoMac - todayWatchVideoMac > 0 && dayTotalVideoAcc - todayWatchVideoAcc > 0;
}

// In each progress block the molecule is what was watched and the denominator the day's total. A
// missing block or member keeps the old number.
void BaseDataMgr::updateRedPackConfig(const Json& data) {
    if (const Json* acc = find(data, "day_video_progress_acc")) {
        take(*acc, "molecule", todayWatchVideoAcc);
        take(*acc, "denominator", dayTotalVideoAcc);
    }
    if (const Json* mac = find(data, "day_video_progress_mac")) {
        take(*mac, "molecule", todayWatchVideoMac);
        take(*mac, "denominator", dayTotalVideoMac);
    }
}

// Raises only the history counters; today's numbers come from updateBaseData and
// updateRedPackConfig.
void BaseDataMgr::addWatchVideo() {
    historyWatchVideoAcc += 1;
    historyWatchVideoMac += 1;
    if (links_.addTaskNum) links_.addTaskNum(kWatchVideoTask);
}

void BaseDataMgr::addWatchVideoForApi(double value) {
    // Empty means the starting count is not known yet; counting from 0 would report a wrong total.
    if (!webAdvNum) return;
    *webAdvNum += 1;
    // The old total is rounded before the new value is added as it comes: an old 2.6 counts as 3.
    webAdvVal = whole(Json(webAdvVal.value_or(0))) + value;
    if (links_.reportWatchedVideos) links_.reportWatchedVideos(*webAdvNum, *webAdvVal);
}

void BaseDataMgr::clearTodayWatchVideo() {
    todayWatchVideoMac = 0;
    todayWatchVideoAcc = 0;
}

// ---- records of the money screens

void BaseDataMgr::setCashRedData(const Json& r) {
    cashRedData = r;
    // Sends its own event unless silenced, while the one below always goes out, so listeners of
    // either balance hear of the new record.
    setRedEnvelopes(eng::json::getNumber(r, "red_coin"));
    bus::notify(kRefreshCashRed);
}

void BaseDataMgr::setCashDrawData(const Json& r) {
    cashDrawData = r;
    if (takeRefresh()) bus::notify(kRefreshCashRed);
}

// Uses `r` when it is an object, else the kept record; without a record or a positive maximum the
// answer is 0.
double BaseDataMgr::getCashDraw(const Json& r) const {
    const Json& rec = r.is_object() ? r : cashDrawData;
    if (!rec.is_object()) return 0;
    const double max = eng::json::getNumber(rec, "max_progress");
    if (max <= 0) return 0;
    // Percent with two decimals, cut and not rounded: 1 of 3 gives 33.33, and 99999 of 100000
    // gives 99.99, so 100 appears only when the goal is reached.
    return 0.01 * std::floor(10000 * eng::json::getNumber(rec, "cur_progress") / max);
}

std::optional<eng::Vec2> BaseDataMgr::getWorldPos(int key) const {
    auto it = worldPos_.find(key);
    if (it == worldPos_.end()) return std::nullopt;
    return it->second;
}

// ---- the key-value store

std::optional<int> BaseDataMgr::saveDataToServer(const Json& value, std::string_view name) {
    if (reviewMode()) return std::nullopt;
    // Only an array or an object is stored as it is; a number, a text or null is replaced by an
    // empty object.
    const Json& body = value.is_array() || value.is_object() ? value : Json::object();
    return links_.send("data", "upload", records::uploadRequest(name, uid_, body), {});
}

void BaseDataMgr::download(std::string_view name, ReplyFn done) {
    // `done` is not called in review mode, so callers keep the values they had.
    if (reviewMode()) return;
    links_.send("data", "download", records::downloadRequest(name, uid_), std::move(done));
}

void BaseDataMgr::loadUnlockData() {
    download(records::kUnlock, [this](const NetReply& reply) { applyUnlockData(reply); });
}

void BaseDataMgr::readSignInData() {
    download(records::kSignIn, [this](const NetReply& reply) {
        auto d = records::readDownload(reply);
        // Comes before the early return, so the gate also hears of a read that found nothing
        // stored.
        signInGate_.noteRead(d);
        if (!d.stored()) return;
        // The count belongs to one day: a record of another day is ignored, and one without a day
        // reads as -1.
        if (eng::json::getInt(d.value, "day", -1) == today()) {
            signInTipCount = eng::json::getInt(d.value, "signInTipCount");
        }
    });
}

void BaseDataMgr::sendSignInData() {
    // The count goes down even when the upload below is held back. Without a count read today it
    // starts at kSignInTipStart, so the first call leaves 299999999.
    signInTipCount = signInTipCount.value_or(kSignInTipStart) - 1;
    if (!signInGate_.mayUpload()) return;
    saveDataToServer(Json{{"signInTipCount", *signInTipCount}, {"day", today()}}, records::kSignIn);
}

// ---- the invitation QR code

std::string BaseDataMgr::shareWebBase() {
    const auto& cfg = G::NetConfig();
    // A configured address is used as it stands; the path is added only to the hosts below.
    if (cfg.ShareWebUrl && !cfg.ShareWebUrl->empty()) return *cfg.ShareWebUrl;
    const std::string& host =
        cfg.connetServer == 2 ? cfg.settings.shareWebTest : cfg.settings.shareWeb;
    return host + NetConfig::kWebPath;
}

// Returns an empty sprite at once and fills it later in two steps: the web reply names the
// picture's address, then the image cache delivers the file. If either step fails, the sprite
// stays empty and `done` is not called.
std::shared_ptr<eng::Sprite> BaseDataMgr::getQRCode(std::function<void(const std::string&)> done) {
    auto sprite = eng::Sprite::create();
    // A weak reference, so that a pending request does not keep the sprite alive once its screen
    // has let go of it.
    std::weak_ptr<eng::Sprite> alive = sprite;
    // Copied so the callback can use the link without reaching back into this manager.
    auto image = links_.cachedImage;
    const std::string url = shareWebBase() + "getqrcode&userid=" + std::to_string(uid_);
    links_.webGet(url, [alive, image, done](const std::optional<Json>& reply) {
        const Json* data = reply ? find(*reply, "data") : nullptr;
        const Json* address = data ? find(*data, "ImgUrl") : nullptr;
        if (!address || !address->is_string() || !image) return;
        image(address->get<std::string>(), [alive, done](bool ok, const std::string& path) {
            auto shown = alive.lock();
            if (!ok || !shown) return;
            shown->setTexture(path);
            if (done) done(path);
        });
    });
    return sprite;
}

// ---- free red packets

void BaseDataMgr::rcvFreeRedPack(const ExtensionEntry& entry, ReplyFn done) {
    const Json& area = entry.randArea;
    // Without a range no request leaves and `done` is not called.
    if (!area.is_object()) {
        log("no amount range for the free red packet", entry.id);
        return;
    }
    const auto amount =
        eng::random().range(eng::json::getInt(area, "min"), eng::json::getInt(area, "max"));
    Json req{{"id", entry.id}, {"redpack", amount}, {"source", entry.source}};
    links_.send("welfare", "rcvfree_red", req, std::move(done));
}

void BaseDataMgr::rcvFresh(std::function<void(const Json&)> done) {
    // Already received: answers null at once without asking the server again.
    if (freshState) {
        if (done) done(Json());
        return;
    }
    ExtensionEntryPtr entry = EC_ExtensionCfg().Free.find("NewUserRed");
    Json req{{"sourceid", entry ? entry->source : 0}};
    links_.send("sign", "fresh_recv", req, [this, entry, done](const NetReply& reply) {
        if (hasData(reply)) {
            // Set before the event, so a listener that calls rcvFresh again gets the early answer
            // and sends no second request.
            freshState = true;
            // `done` travels with the event instead of being called here, hence the return; in the
            // other cases it is called below with null.
            bus::notify(kFreeRedPackAward, reply.data->value("get_redpack", Json()), entry, Json(),
                        done, kNoDisplayValue);
            return;
        }
        if (auto code = errorCode(reply)) links_.showServerError(*code);
        if (done) done(Json());
    });
}

// ---- values that only screens nothing opens use

Json BaseDataMgr::getPRed() const {
    const Json* v = find(cashRedData, "red_coin");
    return v && v->is_number() ? *v : Json();
}

void BaseDataMgr::addPRed(double amount) {
    const Json* v = find(cashRedData, "red_coin");
    // Adds only to a balance the record already has. The sum then goes into both the record and
    // redEnvelopes, which keeps the two equal.
    if (!v || !v->is_number()) return;
    const double sum = v->get<double>() + amount;
    cashRedData["red_coin"] = sum;
    setRedEnvelopes(sum);
    bus::notify(kRefreshCashRed);
}

// Answers the balance with one row's cash_val. A given `row` counts from 1 and is taken whatever
// its state; without one the first row with room in both counts is chosen. A row at cash_num 1 of
// 1 is skipped, one at 0 of 1 and day 2 of 3 is taken.
std::optional<std::pair<Json, Json>> BaseDataMgr::getDBPer(std::optional<int> row) const {
    const Json* list = find(cashRedData, "CashInfoList");
    if (!list || !list->is_array()) return std::nullopt;
    const Json red = cashRedData.value("red_coin", Json());
    if (row) {
        if (*row < 1 || *row > static_cast<int>(list->size())) return std::nullopt;
        return std::pair{red,
                         (*list)[static_cast<std::size_t>(*row - 1)].value("cash_val", Json())};
    }
    for (const Json& r : *list) {
        auto n = [&r](const char* k) { return eng::json::getNumber(r, k); };
        if (n("cash_num") < n("max_num") && n("now_day_num") < n("day_num")) {
            return std::pair{red, r.value("cash_val", Json())};
        }
    }
    return std::nullopt;
}

void BaseDataMgr::addIndustryValue(double v) {
    // Stops at 0: 100 with -150 added gives 0.
    industryValue = std::max(0.0, industryValue + v);
}

void BaseDataMgr::subCashcoinRestCount() {
    getCashCoinRestCount = std::max(0.0, getCashCoinRestCount - 1);
}

double BaseDataMgr::getCjphCD() const {
    return eng::json::getNumber(gameConfig, "cjphCD");
}
double BaseDataMgr::getCjphMaxCD() const {
    return eng::json::getNumber(gameConfig, "cjphMaxCD");
}
double BaseDataMgr::getZdhcCD() const {
    return eng::json::getNumber(gameConfig, "zdhcCD");
}

Json BaseDataMgr::getBubbleRed() const {
    const Json* tab = find(gameConfig, "bubbleRedTab");
    return tab ? *tab : Json::object();
}

void BaseDataMgr::setBubbleVideoRed(const Json& r) {
    const Json* surplus = find(r, "today_surplus");
    // A reply without today_surplus keeps the number known so far.
    if (!surplus) return;
    gameConfig["bubbleRedTab"]["videoRed"] = eng::json::getNumber(*surplus, "molecule");
}

void BaseDataMgr::changeBubbleVideoRed(double amount) {
    Json& tab = gameConfig["bubbleRedTab"];
    tab["videoRed"] = eng::json::getNumber(tab, "videoRed") + amount;
}

void BaseDataMgr::changeBubbleRedNum(double amount) {
    gameConfig["curBubbleRedNum"] = eng::json::getNumber(gameConfig, "curBubbleRedNum") + amount;
}

// Three answers: nothing in review mode or while a number is missing, else whether the current
// count is below the maximum and videoRed is above 0. With 2 of 3 and videoRed 1 it is true, with
// 3 of 3 false.
std::optional<bool> BaseDataMgr::checkBubbleVideoRed() const {
    if (reviewMode()) return std::nullopt;
    const Json* cur = find(gameConfig, "curBubbleRedNum");
    const Json* max = find(gameConfig, "bubbleRedMaxNum");
    const Json* tab = find(gameConfig, "bubbleRedTab");
    const Json* red = tab ? find(*tab, "videoRed") : nullptr;
    if (!cur || !max || !red || !cur->is_number() || !max->is_number() || !red->is_number()) {
        return std::nullopt;
    }
    return cur->get<double>() < max->get<double>() && red->get<double>() > 0;
}

void BaseDataMgr::superCoin() {
    links_.send("super", "set_value", Json{{"type", 8}, {"value", 999999999}}, {});
}

void BaseDataMgr::sendBreedAnimal(int landIdx, int plantId) {
    if (!G::hasFrame()) return;
    G::MainGame().get<LandDataMgr>().plantLandData(EC_plantType::animal, landIdx, plantId);
    // Saved after planting, so that the save already includes the new animal.
    G::MainGame().get<GDataMgr>().saveData();
}

}  // namespace fw
