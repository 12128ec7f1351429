// The data manager of the player's friends: the friend list (with one stranger entry, uid
// 0, first), the count, the requests received and the answers to them, recommended
// players, requests sent, the search by player id, deletion, the visits paid to the
// player's farm with their details, the messages left there, a stranger to visit, and the
// red dots of the friend screens. Each request returns at once; its event (FriendEvents.h)
// follows once the data has changed. Lists are in display order, visits and messages
// newest first; entries are JSON records with the fields the friend screens read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/manager/ServerLinks.h"
#include "engine/base/Json.h"

namespace fw {

class FriendDataMgr {
  public:
    static constexpr const char* kName = "FriendDataMgr";
    static constexpr const char* kGroup = "friends";
    static constexpr std::size_t kMaxFriends = 100;
    static constexpr std::size_t kMaxApplies = 50;
    static constexpr std::size_t kMaxVisits = 50;
    static constexpr std::size_t kPage = 20;
    // A player id is written with at most this many digits.
    static constexpr std::size_t kIdDigits = 12;

    struct Links {
        links::SendFn send;
        // The newest visit and message the friends screen has shown (server seconds).
        std::function<double()> seenVisit;
        std::function<double()> seenMessage;
        static Links ofFrame();
    };
    using StrangerFn = std::function<void(std::int64_t uid)>;

    // isReset true: the first page again; false: the next page.
    void reqFriendDataList(bool isReset = false);
    void reqFriendCount();
    void reqApplyDataList(bool isReset = false);
    // uid 0 for every request; op 1 agree, 2 refuse.
    void reqApplyOperation(std::int64_t uid, int op);
    void reqRecommendDataList();
    void reqApplyFriend(std::int64_t uid);
    // The player id as typed: digits only, else nothing is sent ("reqSearch" comes only
    // with a player found).
    void reqSearch(std::string_view id);
    void delectFriendData(std::int64_t uid);
    void reqDynamicDataList(bool isReset = false);
    void reqMessageDynamicList();
    void reqDynamicDetailsDataList(std::int64_t key);
    void reqRecommendStranger(StrangerFn done);

    const eng::Json& getFriendDataList() const { return friends_; }
    int getFriendCount() const { return friendCount_; }
    const eng::Json& getApplyDataList() const { return applies_; }
    const eng::Json& getRecommendDataList() const { return recommended_; }
    const eng::Json& getDynamicDataList() const { return visits_; }
    const eng::Json& getMessageDataList() const { return messages_; }
    const eng::Json& getDynamicDetailsDataList() const { return details_; }

    // Requests waiting, or a visit or message newer than the screen has shown.
    bool checkFriendRedDot() const;
    bool checkFriendDynamicRedDot() const;
    bool checkMessageDynamicRedDot() const;

    // The digits of a typed player id, or nothing when it holds anything else or is too
    // long for an id.
    static std::optional<std::uint64_t> parsePlayerId(std::string_view typed);
    // Sets isShowDay, timeStr1 ("MM月DD日") and timeStr2 ("HH:MM:SS") of time-ordered
    // entries from their `tm`, in the game's calendar (UTC+8).
    static void markDays(eng::Json& entries);

    void reset();
    Links& links() { return links_; }

  private:
    struct Paging {
        unsigned generation = 0;
        bool inFlight = false;
    };
    // Asks for a page of a list; `take` gets the page's records and whether it was the first.
    void page(const char* cmd, Paging& paging, bool isReset, std::size_t have,
              std::function<void(const eng::Json& rows, bool isReset)> take);
    void send(const char* cmd, const eng::Json& request, links::ReplyFn done);

    eng::Json friends_ = eng::Json::array();
    eng::Json applies_ = eng::Json::array();
    eng::Json recommended_ = eng::Json::array();
    eng::Json visits_ = eng::Json::array();
    eng::Json messages_ = eng::Json::array();
    eng::Json details_ = eng::Json::array();
    int friendCount_ = 0;
    Paging friendPaging_, applyPaging_, visitPaging_;
    Links links_ = Links::ofFrame();
    links::Lifetime life_;

    static eng::Json strangerOnly();
};

}  // namespace fw
