// The data manager of a visit to another player's farm: it loads the farm's record, opens
// the visit screen once the record is there, and sends the visitor's deeds on that farm
// (steals, a like, moving on to the next farm, going home), answering with events
// (FriendVisitEvents.h). Every read of the visit screen goes to getOrchardInfo().
#pragma once

#include <cstdint>
#include <functional>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class FriendInteractionDataMgr {
  public:
    static constexpr const char* kName = "FriendInteractionDataMgr";
    static constexpr const char* kGroup = "friends";
    static constexpr int kPlots = 6;

    // The operation tags of the steal videos.
    struct OperateTag {
        int StealFruit = 1;
        int StealWater = 2;
    };
    const OperateTag operateTag{};

    struct Links {
        links::SendFn send;
        // Makes the visit screen and puts it on the running scene; false when it cannot.
        std::function<bool()> openVisit;
        static Links ofFrame();
    };
    using Done = std::function<void(bool ok)>;

    // Loads that player's farm, then opens the visit; "enterFOrchardFaild" when it cannot.
    void inFriendsOrchard(std::int64_t uid);
    std::int64_t getFriendID() const { return friendId_; }
    const eng::Json& getOrchardInfo() const { return info_; }

    void sendStealFruit(int place);
    void sendAllStealFruit();
    void sendThumbsup(Done done);
    // Moves on to the next farm: the getters describe it before done(true).
    void ChangeFriendsOrchard(Done done);
    // Ends the visit: "exitFOrchard".
    void outFriendsOrchard();
    // Loads the visited farm again; the plots and counts are announced afresh.
    void requstOrcharInfo();
    // A steal video was watched for the player `uid`: the allowances are read again from
    // the server, which keeps them, and "UpdateAllTimes" follows.
    void recvAdsForTimes(const eng::Json& reply, int tag, std::int64_t uid);

    // Whether a visit is being entered (no second one starts meanwhile).
    bool entering() const { return entering_; }
    void reset();
    Links& links() { return links_; }

  private:
    void loadOrchard(std::int64_t uid, std::function<void(bool ok)> then);
    void steal(const char* cmd, eng::Json request, std::vector<int> places);
    void takeSteal(const eng::Json& data, const std::vector<int>& places);
    void takeCounts(const eng::Json& data);

    std::int64_t friendId_ = 0;
    eng::Json info_ = eng::Json::object();
    bool entering_ = false;
    Links links_ = Links::ofFrame();
    links::Lifetime life_;
};

}  // namespace fw
