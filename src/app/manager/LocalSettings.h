// The local settings file ".LocalSettings" in the writable directory: one JSON object held
// in memory for the whole run. Global entries live under fixed names; each player's entries
// live in an object under the player's user id as decimal text. "The current player" is the
// user whose id the base record holds at the time of a call.
//
// Setters either write the file at once or only mark a change that the next `save` (or the
// exit hook) writes. Every write replaces the file atomically, so a write cut short leaves
// the old file or the new one, never a mixture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Json.h"

namespace fw {

class LocalSettings {
  public:
    static constexpr const char* kFileName = ".LocalSettings";
    // The user id of the base record before any login.
    static constexpr std::int64_t kDefaultUid = 123456;

    // What the settings need to know of the player: whose object is current, and the server
    // time the per-day reset counts days by.
    class CurrentPlayer {
      public:
        virtual ~CurrentPlayer() = default;
        virtual std::int64_t currentUid() const = 0;
        virtual double currentServerTime() const = 0;
    };

    // Loads the file of the writable directory (creating it as "{}" when missing) and adds
    // `save` to the host's exit hooks. A file that is there but cannot be read, or holds
    // something other than a JSON object, is first moved aside (FileUtils::keepAside), so
    // that the empty start never writes over it; when it cannot be moved, nothing is saved
    // for the rest of the run.
    static std::unique_ptr<LocalSettings> create();
    explicit LocalSettings(std::string path);
    ~LocalSettings();
    LocalSettings(const LocalSettings&) = delete;
    LocalSettings& operator=(const LocalSettings&) = delete;

    // The base record attaches itself; without it the current player is kDefaultUid and the
    // server time is the device's clock.
    void attachPlayer(std::weak_ptr<const CurrentPlayer> player) { player_ = std::move(player); }

    // Writes the file when a change is marked. False when the write failed; the change then
    // stays marked and the next save tries again.
    bool save();
    // What tells the player, once a run, that progress cannot be saved: called at the first
    // failed write (or at once, when one failed before it was given); a true answer means
    // the player was told. Until then each failed write calls it again.
    void setUnsavedNotice(std::function<bool()> notice);
    // The path the unusable file was moved to at load, when it was.
    const std::optional<std::string>& keptAside() const { return keptAside_; }
    bool isChanged() const { return changed_; }
    const eng::Json& get() const { return values_; }
    const std::string& filename() const { return filename_; }

    // The per-day reset, run by the lobby tick on a server day change.
    void resetYesterdayData();

    // ---- sound (global; marked when different)
    bool getMusicEnabled() const;
    void setMusicEnabled(bool on);
    bool getEffectEnabled() const;
    void setEffectEnabled(bool on);
    bool getSystemSwitchEnabled() const;
    void setSystemSwitchEnabled(bool on);
    int getMusicVolume() const;
    void setMusicVolume(int percent);
    int getEffectsVolume() const;
    void setEffectsVolume(int percent);

    // ---- login agreement (global; marked always)
    std::optional<bool> getIsReadUserInfo() const;
    void setIsReadUserInfo(bool ticked);

    // ---- conversion-report marks (global; written at once). `code` is a number or a text.
    bool getOthAPIState(std::string_view network, const eng::Json& code) const;
    void setOthAPIState(std::string_view network, const eng::Json& code, bool done);
    bool getUseAPIState(const eng::Json& code) const;
    void setUseAPIState(const eng::Json& code, bool done);
    std::optional<std::int64_t> getApiSucTime(std::string_view network,
                                              const eng::Json& code) const;
    void setApiSucTime(std::string_view network, const eng::Json& code, double time);

    // ---- per-user flags kept in global maps (set: at once; reset: marked)
    bool getHintRecruitShow() const;
    void setHintRecruitShow(bool show);
    void resetHintRecruitShow();
    bool getManorNoticeShow() const;
    void setManorNoticeShow(bool show);
    void resetManorNoticeShow();
    bool getShowBindRedDot() const;
    void setShowBindRedDot(bool show);
    bool getFriendHomeShow() const;
    void setFriendHomeShow(bool show);
    double getRankNoticeShow() const;
    void setRankNoticeShow(double time);
    // Keyed by any user id, not only the current player's.
    std::int64_t getLeaveMsgID(std::int64_t uid) const;
    void setLeaveMsgID(std::int64_t uid, std::int64_t messageId);

    // ---- one-shot and guide entries (global)
    // True on the very first call ever (stored at once), false afterwards.
    bool isFistStraightBack();
    bool getFirstReapSkillValueTips();
    eng::Json getSuperPickGuide() const;
    void setSuperPickGuide(const eng::Json& state);
    std::optional<bool> getFruitMarkGuide() const;
    void setFruitMarkGuide(bool shown);
    eng::Json getBossActiveList() const;
    void setBossActiveList(const eng::Json& list);
    double getFriendDynamicTime() const;
    void setFriendDynamicTime(double time);

    // ---- the current player's entries
    // The farm and kitchen copies: each member of `record` replaces the same-named member of
    // the player's `gameData`, the others stay; written at once.
    void setGameData(const eng::Json& record);
    // The player's `gameData` object; null until the first set.
    eng::Json getGameData() const;

    double getIsPopGonggaoTime() const;
    void setIsPopGonggaoTime(double serverTime);
    int getIsPopTixian() const;
    void setIsPopTixian(int n);
    int getIsPopFenghong() const;
    void setIsPopFenghong(int n);
    int getIsPoponemoney() const;
    void setIsPoponemoney(int n);
    // Vibration allowed; an absent value is stored as true in memory (not marked).
    bool getShock();
    void setShock(bool on);
    double getIsPopFinalTime() const;
    void setIsPopFinalTime(double time);
    double getRedCountdown() const;
    void setRedCountdown(double time);
    std::optional<bool> getIsOpenAppStoreNotice() const;
    void setIsOpenAppStoreNotice(bool shown);
    std::optional<bool> gettPopFhgHelpUI() const;
    void setPopFhgHelpUI(bool dontShow);
    // Removes the entry from every player's object.
    void resetPopFhgHelpUI();
    bool getFruitBookFirstUnlock() const;
    void setFruitBookFirstUnlock(bool pending);
    eng::Json getFriendMessageTime() const;
    void setFriendMessageTime(const eng::Json& time);
    int getIsPopRaiders() const;
    void setIsPopRaiders(int n);
    int getIsPopWanfa() const;
    void setIsPopWanfa(int n);
    int getIsPopFive() const;
    void setIsPopFive(int n);
    int getIsPopMove() const;
    void setIsPopMove(int n);
    int getIsPopKeji() const;
    void setIsPopKeji(int n);
    int getIsPopNewmoney() const;
    void setIsPopNewmoney(int n);
    // Four claim days, positions 1 to 4; 0 while unset.
    double getFruitsBonus(int index) const;
    void setFruitsBonus(int index, double day);
    double getWithActivityTime() const;
    void setWithActivityTime(double time);
    bool getWithActivityGuide() const;
    void setWithActivityGuide(bool pending);
    eng::Json getWithActivityFirst() const;
    void setWithActivityFirst(const eng::Json& value);

  private:
    // How a setter reaches the file.
    enum class Store { AtOnce, Mark, MarkIfDifferent };

    void load();
    // Moves the unusable file aside; without that, saving stays off for the run.
    void setAside(const char* why);
    void tellUnsaved();
    std::int64_t currentUid() const;
    double currentServerTime() const;
    std::string uidKey() const { return std::to_string(currentUid()); }

    // The member, or nullptr when absent.
    const eng::Json* global(std::string_view key) const;
    const eng::Json* mine(std::string_view key) const;
    // The current player's object, created when missing (not a change by itself).
    eng::Json& myObject();
    void put(eng::Json& obj, std::string_view key, eng::Json value, Store how);
    void putGlobal(std::string_view key, eng::Json value, Store how) {
        put(values_, key, std::move(value), how);
    }
    void putMine(std::string_view key, eng::Json value, Store how) {
        put(myObject(), key, std::move(value), how);
    }
    // Entries of the global map `mapKey` under the current user id.
    const eng::Json* inUserMap(std::string_view mapKey) const;
    void putInUserMap(std::string_view mapKey, eng::Json value, Store how);
    // Sets every flag of the global map `mapKey` back to true; marks a change.
    void resetUserMap(std::string_view mapKey);
    void markAndSave();

    std::string filename_;
    eng::Json values_ = eng::Json::object();
    bool changed_ = false;
    // The file at the path could not be moved out of the way: it must not be written over.
    bool saveBlocked_ = false;
    std::optional<std::string> keptAside_;
    // A write failed and the player has not been told yet; told once a run.
    bool unsavedDue_ = false;
    bool unsavedTold_ = false;
    std::function<bool()> unsavedNotice_;
    std::weak_ptr<const CurrentPlayer> player_;
    std::uint64_t exitHook_ = 0;
};

}  // namespace fw
