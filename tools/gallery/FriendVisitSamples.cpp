#include "gallery/FriendVisitSamples.h"

#include "G.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"

namespace gallery {

using eng::Json;

fw::EventArgs sampleVisit() {
    Json info = Json::array();
    for (int i = 1; i <= 6; ++i) {
        info.push_back({{"idx", i},
                        {"id", i},
                        {"level", 1 + i % 3},
                        {"phase", 3},
                        {"steal", i % 2 ? 500 : 0}});
    }
    const Json farm = {{"fid", 100002},
                       {"level", 18},
                       {"name", "阿花的牧场"},
                       {"headurl", ""},
                       {"friend_thumbsup", 26},
                       {"dogid", 1},
                       {"patrol", 1},
                       {"new_steal_less", 7},
                       {"friend_stolen_less_for_me", 3},
                       {"friend_stolen_less_for_all", 12},
                       {"land_num", 6},
                       {"info", info}};
    auto& visit = fw::G::MainGame().get<fw::FriendInteractionDataMgr>();
    const auto links = visit.links();
    visit.links().send = [farm](std::string_view, std::string_view, const Json&,
                                fw::links::ReplyFn done) {
        fw::NetReply r;
        r.data = farm;
        done(r);
        return 1;
    };
    visit.links().openVisit = [] { return true; };
    visit.inFriendsOrchard(100002);
    visit.links() = links;
    return {};
}

fw::EventArgs sampleMessageDetails() {
    const Json entry = {{"uid", 100002},
                        {"name", "阿花"},
                        {"head", ""},
                        {"msg", "路过你的牧场，</11>动物养得真好！</3></21>下次还来</7>"},
                        {"tm", 1766880000}};
    return fw::EventArgs::of(entry, true);
}

}  // namespace gallery
