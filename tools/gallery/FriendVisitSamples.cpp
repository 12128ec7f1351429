/*
 * Prepares the data two friend screens are shown with. sampleVisit sends three messages to the
 * player's own farm, then has the visit manager take in a canned farm by swapping its links for
 * the length of one call. Its arguments are empty because the farm lies in the manager, while
 * sampleMessageDetails touches no shared state and carries its whole entry in the arguments.
 */
#include "gallery/FriendVisitSamples.h"

#include "G.h"
#include "app/friends/FriendInteractionDataMgr.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/NetReply.h"

namespace gallery {

using eng::Json;

fw::EventArgs sampleVisit() {
    // The farm shown is the stage player's own, so that the messages left on it here are
    // what its scroller fetches from the stand-in.
    const std::int64_t farmId = fw::G::BaseDataMgr().uid();
    for (const char* text : {"你的农场真漂亮，羡慕啊！</11>", "金币我先拿走啦</3>谢谢款待！",
                             "路过来看看，记得回访哦</7>"}) {
        fw::G::NetClient().SendData("friends", "action_leave_message",
                                    Json{{"fid", farmId}, {"message", text}},
                                    [](const fw::NetReply&) {});
    }
    Json info = Json::array();
    // Lands 1, 3 and 5 get a steal of 500 and the others 0, while level runs 2, 3, 1 twice;
    // land_num below repeats the count of six, so change both together.
    for (int i = 1; i <= 6; ++i) {
        info.push_back({{"idx", i},
                        {"id", i},
                        {"level", 1 + i % 3},
                        {"phase", 3},
                        {"steal", i % 2 ? 500 : 0}});
    }
    const Json farm = {{"fid", farmId},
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
    // A copy, not a reference: a reference would see the replacements made below, and the last
    // assignment would restore nothing.
    const auto links = visit.links();
    // Answers before it returns, whatever is asked, and holds its own copy of the farm.
    visit.links().send = [farm](std::string_view, std::string_view, const Json&,
                                fw::links::ReplyFn done) {
        fw::NetReply r;
        r.data = farm;
        done(r);
        return 1;
    };
    visit.links().openVisit = [] { return true; };
    visit.inFriendsOrchard(farmId);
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
