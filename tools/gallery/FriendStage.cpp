/*
 * Fills the current player's account with social data and then sets two prop counts on the client
 * side. The player's id comes from BaseDataMgr, so it has to be set there before the call. The
 * world's changes share one transaction, in which accounts are created first because the
 * friendships, requests, visits and messages refer to their ids.
 */
#include "gallery/FriendStage.h"

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/PropDataMgr.h"
#include "app/models/MainGame.h"
#include "app/public/Enumerations.h"
#include "gallery/Stage.h"
#include "standin/web/WebService.h"
#include "standin/world/Accounts.h"
#include "standin/world/Friends.h"
#include "standin/world/Social.h"
#include "standin/world/World.h"

namespace gallery {

namespace {

constexpr const char* kFriends[] = {"阿花", "小麦田", "老王的果园", "晴天", "种瓜得瓜农场主"};
constexpr const char* kAsking[] = {"新来的", "稻草人"};
constexpr const char* kMessages[] = {"你的果园真漂亮</3>", "明天一起偷菜吧", "谢谢你的礼物"};
constexpr std::int64_t kDay = 86400;

}  // namespace

void giveFriends(Stage& stage) {
    const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    namespace world = standin::world;
    stage.webService().world().transact([&](world::Tx& tx) {
        // Keeps a second call from adding everything again. It leaves only the lambda, so the prop
        // counts below are set in either case.
        if (world::friends::countOf(tx, uid) > 0) return;
        std::vector<std::uint64_t> friends;
        for (const char* name : kFriends) {
            world::LoginInfo info{std::string("gallery-") + name, "", name};
            friends.push_back(world::accounts::create(tx, info));
            world::friends::befriend(tx, uid, friends.back());
        }
        // These accounts stay out of the friends list, so they get a request but no visit or
        // message.
        for (const char* name : kAsking) {
            world::LoginInfo info{std::string("gallery-") + name, "", name};
            world::friends::ask(tx, world::accounts::create(tx, info), uid);
        }
        for (std::size_t i = 0; i < friends.size(); ++i) {
            // The returned key ties the action on the next line to this visit.
            const std::int64_t key = world::friends::noteVisit(tx, uid, friends[i]);
            world::friends::noteVisitAction(tx, key, 2, 35);
        }
        // Message i is left by friend i, so kMessages must not grow longer than kFriends.
        for (std::size_t i = 0; i < std::size(kMessages); ++i)
            world::social::leaveMessage(tx, uid, friends[i], kMessages[i]);
        // An older visit, a day before, so that the list opens two days.
        tx.exec(
            "UPDATE visits SET tm = tm - ? WHERE id = (SELECT MIN(id) FROM visits WHERE "
            "owner = ?)",
            kDay, uid);
    });
    auto& props = fw::G::MainGame().get<fw::PropDataMgr>();
    props.change(fw::EC_PropCid::InsecticideCid, 3, fw::EC_updateType::reset);
    props.change(fw::EC_PropCid::HerbicideCid, 8, fw::EC_updateType::reset);
}

}  // namespace gallery
