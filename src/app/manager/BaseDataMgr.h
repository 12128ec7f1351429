// The data manager of the player's own record: identity, the base record the game server
// sends with every login and on request, the three currencies with their change events,
// level and experience, the video counters, the records the money screens park here and
// the lobby's fly targets. It also carries the game's clock (ServerClock), the player's
// records in the server's key-value store, the server resources with the park levels
// (ParkResources), the seven-day task and the limited-time prize. One instance lives from start-up
// to exit; it is reset, not recreated, each time the login scene is entered.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/manager/FruitBook.h"
#include "app/manager/FruitMarket.h"
#include "app/manager/LimitedPrize.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/ParkResources.h"
#include "app/manager/PlayerRecords.h"
#include "app/manager/ServerClock.h"
#include "app/manager/SevenDayTask.h"
#include "app/manager/WithdrawalActivity.h"
#include "app/network/BaseRecord.h"
#include "app/public/Enumerations.h"
#include "engine/base/Geometry.h"
#include "engine/base/Json.h"
#include "engine/ui/Sprite.h"

namespace fw {

class BaseDataMgr : private ParkResources::Owner,
                    public ServerClock,
                    public ParkResources,
                    public SevenDayTask,
                    public LimitedPrize,
                    public WithdrawalActivity,
                    public FruitMarket,
                    public FruitBook {
  public:
    static constexpr const char* kName = "BaseDataMgr";
    // The game server's time zone, seconds east of GMT.
    static constexpr double kServerTimeZone = ServerClock::kTimeZone;
    // Coins of a player without a stored coin record, unless the start-up settings say.
    static constexpr double kInitGoldCoin = 1000;
    static constexpr int kWatchVideoTask = 7;

    // A socket request's reply as the socket client hands it over.
    using ReplyFn = std::function<void(const NetReply& reply)>;

    // What the manager needs of the world outside it. The defaults reach the frame's
    // services; tests put fakes in.
    struct Links {
        // Sends a command of the catalogue; answers what the socket client's send answers.
        std::function<int(std::string_view group, std::string_view cmd, const eng::Json& request,
                          ReplyFn done)>
            send;
        // Advances a daily task by one.
        std::function<void(int taskId)> addTaskNum;
        // Hands the web counters of watched videos to the conversion reporter.
        std::function<void(double count, double value)> reportWatchedVideos;
        // The kind catalogue's rows of a plant type.
        std::function<eng::Json(int plantType)> kindsOfType;
        // Shows the catalogue's error text of a server error code as a toast.
        std::function<void(int code)> showServerError;
        // The start-up setting `initGoldCoin`, when set.
        std::function<std::optional<double>()> initGoldCoin;
        std::function<bool()> appStoreReview;
        // A web GET of the address; `done` gets the decoded JSON reply, or nothing.
        std::function<void(const std::string& url,
                           std::function<void(const std::optional<eng::Json>&)> done)>
            webGet;
        // The image cache: the local file of a web image, fetched when not cached yet.
        std::function<void(const std::string& url,
                           std::function<void(bool ok, const std::string& path)> done)>
            cachedImage;
    };

    struct LevelRow {
        int lv;
        double exp;
    };

    BaseDataMgr();
    ~BaseDataMgr() override;
    BaseDataMgr(const BaseDataMgr&) = delete;
    BaseDataMgr& operator=(const BaseDataMgr&) = delete;

    Links& links() { return links_; }

    // ---- identity
    std::int64_t uid() const { return uid_; }
    // A different id means a different player: nothing of the last player's own records
    // (levels, counts, money-screen records, hints) stays for the new one.
    void setUid(std::int64_t id);
    std::string name;
    eng::Json gender;
    std::string headurl;
    std::string unionid;
    std::optional<double> register_time;
    std::optional<bool> new_user;
    std::optional<std::int64_t> client_type;
    std::string machine;
    std::optional<bool> isSimulator;

    // ---- login and base record
    // The login reply's data, with the request's name, headurl, gender and unionid added.
    void loginData(const eng::Json& data);
    // Applies the server's base record; `refresh` is true only for the reply of
    // reqRefreshBaseData.
    void updateBaseData(const BaseRecord& record, std::optional<bool> refresh = std::nullopt);
    // A list of changes {type 1, category, value, updateType} (EC_updateType) of a
    // currency: only coins are changed here, locally (the server keeps the record).
    void applyChanges(const eng::Json& changes);
    void reqRefreshBaseData();
    void setLeaveTime(double seconds) { leaveTime = seconds; }
    double getLeaveTime() const { return leaveTime.value_or(0); }
    // At each entry of the login scene.
    void reset();
    // Nothing to write: the base record lives on the server.
    void save() {}

    // ---- currencies
    double redEnvelopes = 0;
    double CashRed = 0;
    double goldCoin = 0;
    // One-shot: the next of setRedEnvelopes, addRedEnvelopes, addGoldCoin, setCashDrawData
    // clears it and emits no refresh event.
    bool isNoReshView = false;

    double getRedEnvelopes() const { return redEnvelopes; }
    void setRedEnvelopes(double value);
    void addRedEnvelopes(double value);
    double getCashRed() const { return CashRed; }
    void setCashRed(double value) { CashRed = value; }
    void addCashRed(double value);
    double getGoldCoin() const { return goldCoin; }
    // Adds (no lower bound), uploads the coin record, then "refreshGoldCoin".
    void addGoldCoin(double value);
    // The download reply of the coin record.
    void setGoldCoin(const NetReply& reply);
    // The crystals of work for crystals, as the server last gave them.
    std::int64_t crystal = 0;
    std::int64_t getCrystal() const { return crystal; }
    void updateCrystal(std::int64_t count) { crystal = count; }

    // ---- level and experience
    int level = 0;
    double exp = 0;
    double curLevelMaxExp = 0;
    std::vector<LevelRow> expTab;

    int getLevel() const { return level; }
    void setLevel(int value, bool atLogin = false);
    // A fraction record {molecule, denominator} or a plain number.
    void setExp(const eng::Json& value);
    double getExp() const { return exp; }
    double getExpProgress() const;
    std::optional<double> getExpByLevel(int lv) const;
    static const std::vector<LevelRow>& levelTable();

    // ---- clock-in streaks and play time
    std::int64_t curcardcombo = 0;
    std::int64_t maxcardcombo = 0;
    std::int64_t sumcardcombo = 0;
    double online_seconds = 0;
    double day_seconds = 0;
    double game_seconds = 0;
    double todayPassCount = 0;
    double todayPassScore = 0;

    // ---- video counters
    double todayWatchVideoMac = 0;
    double todayWatchVideoAcc = 0;
    double historyWatchVideoMac = 0;
    double historyWatchVideoAcc = 0;
    double dayTotalVideoMac = 0;
    double dayTotalVideoAcc = 0;
    std::optional<double> webAdvNum;
    std::optional<double> webAdvVal;

    bool TimesOnline() const;
    void setTodayWatchVideoMac(double n) { todayWatchVideoMac = n; }
    void setTodayWatchVideoAcc(double n) { todayWatchVideoAcc = n; }
    void setDayTotalVideoMac(double n) { dayTotalVideoMac = n; }
    void setDayTotalVideoAcc(double n) { dayTotalVideoAcc = n; }
    void setHistoryWatchVideoMac(double n) { historyWatchVideoMac = n; }
    void setHistoryWatchVideoAcc(double n) { historyWatchVideoAcc = n; }
    double getHistoryWatchVideoMac() const { return historyWatchVideoMac; }
    double getHistoryWatchVideoAcc() const { return historyWatchVideoAcc; }
    // The data of an allowance reply (`config` of `auth`, or a watched-video report).
    void updateRedPackConfig(const eng::Json& data);
    void addWatchVideo();
    void addWatchVideoForApi(double value);
    void clearTodayWatchVideo();

    // ---- records of the money screens
    eng::Json cashRedData;
    eng::Json cashDrawData;
    // The daily-bonus screen's own: written and read only there.
    eng::Json cashcoin;
    eng::Json cashWithdraw;
    std::optional<std::string> phone;

    const eng::Json& getCashRedData() const { return cashRedData; }
    void setCashRedData(const eng::Json& record);
    const eng::Json& getCashDrawData() const { return cashDrawData; }
    void setCashDrawData(const eng::Json& record);
    // Percent with two decimals, cut; 0 without a record or with no maximum.
    double getCashDraw(const eng::Json& record = nullptr) const;
    void setPhone(std::string number) { phone = std::move(number); }
    // The five-yuan withdrawal of the seven-day tasks has been taken (1), as its popup
    // learnt it; 0 until then.
    int sevendayHaveget = 0;
    void setSevendayHaveget(int taken) { sevendayHaveget = taken; }

    // ---- fly targets and shared selection
    // World positions of the lobby's counters, by EC_wPoskey value.
    void setWorldPos(int key, eng::Vec2 pos) { worldPos_[key] = pos; }
    std::optional<eng::Vec2> getWorldPos(int key) const;
    int curPlantType = 0;
    int curPlantIdx = 0;
    // The wishing well's record of the day: `count`, the shakes used today, the server's
    // (asked for at each login; 0 after the day change; the well writes it after every shake).
    eng::Json cashCowInfo = {{"count", 0}};
    void reqWishingWellCount();
    // The whack-a-mole's settings, asked for after each login; null until they arrive.
    eng::Json whackAMoleConfig;
    void reqWhackAMoleConfig();

    // ---- the limited-time dividend fruits, answered by the events of LimitFruitEvents.h
    void getLimitFruitInfoReq();
    void getLimitFruitRedbagReq(int id);
    // A page of claims from `start`, the number of claims the asker holds.
    void getLimitFruitRedbagRecordReq(int start);
    // The red-dot count of dividend fruits, told after each claim.
    void setLuckyFruitRedTip(int n) { luckyFruitRedTip = n; }
    int luckyFruitRedTip = 0;
    // Read as the flag of a running guide; nothing sets it.
    bool isGuide = false;
    // The animal bag's breeding: the kind goes on that land of the bag (LandDataMgr's
    // animal row) with its growth time, and the farm is saved, as every placing is; the
    // farm keeps its plots itself, so nothing else is asked of the server.
    void sendBreedAnimal(int landIdx, int plantId);

    // ---- the key-value store
    // Uploads `value` (a list or a map; anything else becomes {}) as the record `name` of
    // the logged-in player. Nothing in the store-review mode.
    std::optional<int> saveDataToServer(const eng::Json& value, std::string_view name) override;
    void loadUnlockData();
    void readSignInData();
    void sendSignInData();
    std::optional<std::int64_t> signInTipCount;

    // ---- the invitation QR code
    // An empty sprite, returned at once; once the player's QR image has arrived (and the
    // sprite still exists), it shows the image and `done` gets the image file's path.
    std::shared_ptr<eng::Sprite> getQRCode(std::function<void(const std::string& path)> done);
    // The share web service's base address, which the action name follows.
    static std::string shareWebBase();

    // ---- free red packets
    // Draws the amount from the entry's `randArea` and claims it; the reply reaches `done`.
    void rcvFreeRedPack(const ExtensionEntry& entry, ReplyFn done = {});
    void rcvFresh(std::function<void(const eng::Json& reply)> done);
    bool getFreshRcvState() const { return freshState; }
    void setFreshRcvState(bool received) { freshState = received; }
    bool freshState = false;

    // ---- values that only screens nothing opens use
    eng::Json getPRed() const;
    void addPRed(double amount);
    // {red_coin, cash_val} of a row (counted from 1) or of the first open row.
    std::optional<std::pair<eng::Json, eng::Json>> getDBPer(std::optional<int> row = {}) const;
    double getIndustryValue() const { return industryValue; }
    void setIndustryValue(double v) { industryValue = v; }
    void addIndustryValue(double v);
    double getSignDays() const { return signDays; }
    void setSignDays(double v) { signDays = v; }
    const eng::Json& getRecord() const { return record; }
    void setRecord(const eng::Json& r) { record = r; }
    double getlaba() const { return laba.value_or(0); }
    void setlaba(double v) { laba = v; }
    void subCashcoinRestCount();
    double getCjphCD() const;
    void setCjphCD(double v) { gameConfig["cjphCD"] = v; }
    double getCjphMaxCD() const;
    void setCjphMaxCD(double v) { gameConfig["cjphMaxCD"] = v; }
    double getZdhcCD() const;
    void setZdhcCD(double v) { gameConfig["zdhcCD"] = v; }
    void setBubbleVideoRed(const eng::Json& record);
    void changeBubbleVideoRed(double amount);
    void changeBubbleRedNum(double amount);
    eng::Json getBubbleRed() const;
    std::optional<bool> checkBubbleVideoRed() const;
    // Would set the coins on the server; the catalogue has no such command, so it fails.
    void superCoin();

    double industryValue = 0;
    double signDays = 0;
    eng::Json record;
    std::optional<double> laba;
    double getCashCoinRestCount = 0;
    eng::Json gameConfig;
    int bubbleTime = 0;

  private:
    class Player;

    double currentServerTime() const override { return getServerTime(); }
    eng::Json kindsOfType(int plantType) const override;
    int sendSevenDayInfo(ReplyFn done) override;
    int sendSign(std::string_view cmd, ReplyFn done) override;
    int sendActivity(const char* cmd, const eng::Json& request, ReplyFn done) override;
    int sendMarketCommand(std::string_view group, std::string_view cmd, const eng::Json& request,
                          ReplyFn done) override;
    int sendBookCommand(std::string_view cmd, const eng::Json& request, ReplyFn done) override;
    bool reviewMode() const;
    // Clears isNoReshView; true when the refresh event may be emitted.
    bool takeRefresh();
    // Sends a `download` of the logged-in player's record.
    void download(std::string_view name, ReplyFn done);
    void forgetPlayer();
    void restoreGameConfig();

    Links links_;
    std::int64_t uid_ = LocalSettings::kDefaultUid;
    std::optional<double> leaveTime;
    RecordGate goldCoinGate_;
    RecordGate signInGate_;
    std::map<int, eng::Vec2> worldPos_;
    std::shared_ptr<Player> player_;
};

}  // namespace fw
