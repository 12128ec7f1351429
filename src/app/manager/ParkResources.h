// The server resources fetched at each login and the models built on them: the park
// facilities with their levels and bonuses, the daily video limits per ad role with the
// day's counts, the list of unlocked kinds and the customer-service settings. The values
// are the server's; nothing here is built into the client.
//
// Facility indices and levels count from 1, as the resources number them: facility i is
// row i of "parkManage.json", and its bonus at level l is entry l of the row's `config`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/manager/PlayerRecords.h"
#include "app/public/Enumerations.h"
#include "engine/base/Json.h"

namespace fw {

class ParkResources {
  public:
    // The server resources, by the names the server knows them.
    static constexpr const char* kParkManage = "parkManage.json";
    static constexpr const char* kAdvConfig = "advConfig.json";
    static constexpr const char* kKefu = "kefu.json";
    static constexpr const char* kLittleRedpack = "little_redpack.json";

    // Facilities whose levels the park keeps (the scarecrow, whose bonus is extra videos of
    // the all-crops speed-up, is the last of them).
    static constexpr int kFacilities = EC_ParkArticle::daocaoren;
    // Videos left of a role without a limit.
    static constexpr int kUnlimited = 999;

    // What the models need of their owner.
    class Owner {
      public:
        virtual ~Owner() = default;
        // Uploads the whole record under the logged-in player's key.
        virtual std::optional<int> saveDataToServer(const eng::Json& value,
                                                    std::string_view name) = 0;
        virtual double currentServerTime() const = 0;
        // The kind catalogue's rows of one plant type ({id, isUnlock} at least).
        virtual eng::Json kindsOfType(int plantType) const = 0;
    };

    explicit ParkResources(Owner& owner) : owner_(owner) {}

    // ---- what the resources and records hold
    // The facility rows {name, desc, config, upLevelCoin}.
    eng::Json ParkManageData = eng::Json::array();
    // The levels of the four facilities; nothing until the record "parkLevel" was read.
    std::optional<std::vector<int>> parkLevleData;
    // Ad role (as text) to daily limit.
    eng::Json LimitAdvConfig = eng::Json::object();
    // Ad role (as text) to the videos watched today; only limited roles are counted.
    eng::Json advWatchNumConfig = eng::Json::object();
    // Three lists, by plant type 1 (fish), 2 (crops), 3 (animals), of {isUnlock, id}.
    eng::Json unlockState = eng::Json::array();
    // {switch, add}; null until the login has set it.
    eng::Json CustomerServiceCfg;

    // ---- park facilities
    void setParkManageConfig(const NetReply& reply);
    void setParkLevel(const NetReply& reply);
    // The facility's level, 1 when none is held for it.
    int getSomeThingLevel(int index) const;
    // The held list itself (the facility screen raises its entries in place).
    std::vector<int>* getSomeThingLevel() { return parkLevleData ? &*parkLevleData : nullptr; }
    // Sets the level, uploads the list and emits "SomeThingUpLevel" with the index.
    void setSomeThingLevel(int index, int level);
    // The facility's bonus at its level; nothing before the levels are known.
    std::optional<double> getSomeThingAddtionRatio(std::optional<int> index = std::nullopt) const;
    // The coins with the facility's bonus added, rounded down.
    double backRealAddCoin(std::optional<int> index, const eng::Json& coins) const;

    // ---- video limits and counts
    void setLimitAdvConfig(const NetReply& reply);
    double getLimitAdvConfig(std::optional<int> role) const;
    // Applied after the limits: keeps a stored record of today, else zeros.
    void setadvWatchNumConfig(const NetReply& reply);
    double getadvWatchNum(std::optional<int> role) const;
    void addAdvWatchNum(std::optional<int> role);
    double backRestWatchAds(std::optional<int> role) const;
    double getUpSpeedTime(std::optional<int> role) const { return backRestWatchAds(role); }
    // At a day change: 0 for every limited role, without an upload.
    void resetOtherDayData();

    // ---- unlocked kinds
    // Applies the download of "Unlock": the stored list, else (a new player) the first list,
    // uploaded at once; a failed read leaves it empty and locked against uploads.
    void applyUnlockData(const NetReply& reply);
    // Builds the first list from the kind catalogue and uploads it.
    void sendUnlockData();
    // Uploads the whole list (after a purchase in the kind shop); refused (false) while the
    // stored list was not read in this login.
    bool saveUnlockData();
    std::optional<int> getUnlockState(int plantType, int kindId) const;

    // ---- customer service
    void setCustomerServiceConfig(const eng::Json& cfg) { CustomerServiceCfg = cfg; }
    const eng::Json& readCustomerServiceConfig() const { return CustomerServiceCfg; }

    // ---- free red packets
    // Copies each range {min, max} of "little_redpack.json" into the `randArea` of the free
    // reward entry whose id the member names.
    static void setFreeRedPackRanges(const NetReply& reply);

    // At the entry of the login scene: empties the unlock list.
    void resetParkResources();
    // Another player logged in: nothing of the last player's levels and counts stays.
    void forgetPlayer();

  private:
    std::optional<double> bonusAt(int index, int level) const;

    Owner& owner_;
    RecordGate parkLevelGate_;
    RecordGate advWatchGate_;
    RecordGate unlockGate_;
};

}  // namespace fw
