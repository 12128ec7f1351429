// The farm save: one record per player holding the plots, the pond, the pen, the guide flag
// and the time of the save, kept in the game server's key-value store and copied into the
// player's local settings. It is read once per login (countdowns caught up by the time
// away), written after every change and when the app goes to the background or exits, and
// the harvest claims of plots, pen places and the pond go through it.
//
// A record that was not read in this login is never written over: before the read, and
// after a failed read that found no usable local copy either, saves write nothing, so the
// new farm's defaults can never replace the player's stored farm. After such a failed read
// the farm is read-only for the login: its taps show a toast, and no harvest is claimed, so
// no reward is paid into a farm that would not be saved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/manager/FarmServices.h"
#include "engine/base/Geometry.h"
#include "engine/base/Json.h"
#include "mvc/Event.h"

namespace fw {

class GDataMgr {
  public:
    static constexpr const char* kName = "GDataMgr";
    // The record's name in the key-value store (followed by the user id).
    static constexpr const char* kRecordName = "gravelLantern";

    // A harvest claim: the ingredient the product yields, where the rewards start to fly,
    // the coins and the red-envelope amount of the kind, and what runs once with the answer
    // (true: confirmed; false: refused, failed or the gift video declined).
    struct HarvestRequest {
        int id = 0;
        eng::Vec2 worldPos;
        double moneyCoins = 0;
        double red = 0;
        std::function<void(bool ok)> callBack;
    };

    // What the manager reaches outside the farm managers.
    struct Links {
        FarmLinks farm;                  // send, store-review mode
        std::function<bool()> loggedIn;  // the socket client holds a login record
        // Raises a bus event by its name; true when someone heard it.
        std::function<bool(const std::string& event, const Payload& payload)> emit;

        static Links defaults();
    };

    GDataMgr();

    // True while the new-player guide is still to run or runs (a sowing is then ripe at
    // once); a loaded record's `isGuide` replaces it, `reset` keeps it.
    bool _isGuide = true;
    // Whether each kind's sow bubble may show.
    bool unLockList[3] = {true, true, true};

    // Loads the farm at login; `done` runs once, also when the download fails.
    void readGameData(std::function<void()> done);
    // Writes the local copy and uploads the record (nothing while not logged in, or while
    // the record was not read in this login).
    void saveData();
    // The harvest claim of a plot (its gift mark), a pen place or the pond.
    void sendHarvest(bool isLw, HarvestRequest request, bool isFish = false);
    // What the harvest popup asks for a crop plot (from 1): the plot's claim; once the
    // server confirmed it the plot is emptied, its yield stored and the farm saved, and
    // `done` gets {redbag_count, hardwork_value, gold_count, first_get}. A plot that holds
    // nothing ripe, a read-only farm or a refused claim answer nothing.
    void sendHarvestFruits(int landIdx, std::function<void(const eng::Json& result)> done);
    // Entering the login scene: saves (the connection is closed by then), and forgets the
    // read of this login.
    void reset();
    // The farm tables before the farm view is built: when nothing was read (the
    // store-review mode reads nothing at login), the local copy or a new farm.
    void prepareFarm();

    // The record as it would be saved now.
    eng::Json buildRecord() const;
    // The farm could not be read in this login (and no local copy could stand in): nothing
    // it does would be saved, so it takes no taps and claims no harvest.
    bool readOnly() const { return state_ == ReadState::Failed; }
    static constexpr const char* kReadOnlyText = "农场数据读取失败，请重新登录后再试";
    bool mayUpload() const { return state_ == ReadState::Read; }

    Links& links() { return links_; }

  private:
    template <class... Ps>
    bool emit(const Event<Ps...>& event, const std::type_identity_t<Ps>&... values) {
        return links_.emit && links_.emit(event.name(), event.pack(values...));
    }
    enum class ReadState { Unread, Read, Failed };

    // Hands a record's parts to the managers, `now` being the server time at the read.
    void adopt(const eng::Json& record, double now);
    void claim(const HarvestRequest& request, int level, double coins, double bonusRed,
               double bonusIngots);

    Links links_;
    ReadState state_ = ReadState::Unread;
    std::uint64_t generation_ = 0;
};

}  // namespace fw
