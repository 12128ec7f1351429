// What the farm and kitchen managers share: what they need of the world outside them
// (FarmLinks), their questions to the game object's other managers, and one record of the
// player's that such a manager keeps (FarmRecord): in the game server's
// key-value store, or in the store-review mode, where no server is reached, as members of
// the player's `gameData` in the local settings.
//
// A record is uploaded only after its read in this login brought the stored record or said
// there was none: a failed read leaves the manager on its defaults, and those must never
// replace what the player has stored (see RecordGate).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/manager/PlayerRecords.h"
#include "app/network/NetReply.h"
#include "app/tools/RewardFlight.h"
#include "engine/base/Json.h"

namespace fw {

struct FarmLinks {
    using ReplyFn = std::function<void(const NetReply& reply)>;

    // Sends a command of the catalogue; answers what the socket client's send answers.
    std::function<int(std::string_view group, std::string_view cmd, const eng::Json& request,
                      ReplyFn done)>
        send;
    std::function<bool()> appStoreReview;
    // A toast of a text or hint code.
    std::function<void(const eng::Json& textOrCode)> toast;
    // The task manager: a daily task counts one; a long task advances for an id.
    std::function<void(int taskId)> addTaskNum;
    std::function<void(int id, std::optional<int> kind)> setLongTask;
    // Opens the order-finished popup; `closed` runs once it is closed by either button.
    std::function<void(int level, double award, std::function<void()> closed)> orderFinished;
    // Credits rewards and flies them to their counters.
    std::function<void(FlyAwardList items)> flyAwards;

    // The frame's services.
    static FarmLinks defaults();
};

// Whether the game object with its managers exists.
bool farmGameReady();
// The logged-in player and the game's clock (the base record's manager).
std::int64_t farmUid();
double farmServerTime();

// A kind's growth time with the land bonus (the empty countdown without the catalogue).
double farmGrowthTime(int plantType, int plantId);
// The highest order level finished, 0 without the orders.
int farmFinishLevel();

// A server value made a whole number: the nearest, a half upwards; anything but a number
// counts as 0.
std::int64_t wholeNumber(const eng::Json& value);

// A server resource (`resources` of `auth`), read like a record: a text that decodes, none,
// or a failed read. `done` runs once.
void fetchResource(FarmLinks& links, std::string_view filename,
                   std::function<void(const records::Download&)> done);

class FarmRecord;

// Reads a server resource and a record together; `done` runs once, after both answered, in
// whichever order. In the store-review mode no resource is asked for: `onResource` hears
// that there is none.
void readResourceAndRecord(FarmLinks& links, FarmRecord& record, std::string_view filename,
                           std::function<void(const records::Download&)> onResource,
                           std::function<void(const records::Download&)> onRecord,
                           std::function<void()> done);

class FarmRecord {
  public:
    FarmRecord(std::string name, FarmLinks& links) : name_(std::move(name)), links_(links) {}

    const std::string& name() const { return name_; }
    // Reads the record; `done` runs once with what came. A reply that belongs to an earlier
    // login (one read before forget()) is dropped.
    void read(std::function<void(const records::Download&)> done);
    // Stores the record's members: in the local settings in the store-review mode, else as
    // an upload of the whole record, refused (false) while it was not read in this login.
    bool save(const eng::Json& members);
    // A new login: nothing read yet.
    void forget();
    bool mayUpload() const { return gate_.mayUpload(); }

  private:
    bool reviewMode() const;

    std::string name_;
    FarmLinks& links_;
    RecordGate gate_;
    std::uint64_t generation_ = 0;
};

}  // namespace fw
