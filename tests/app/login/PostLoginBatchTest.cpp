/*
 * Plays the post-login batch by hand: the fixture's sender stores the reply callbacks and its
 * loads store their done callbacks, so a test picks the order of the answers. Item handlers, the
 * stall callback and the finish event each write to a list, and the assertions compare those
 * lists. The last two tests send nothing: they read the standard item list and feed replies
 * straight to its first handler.
 */
#include "LoginFixture.h"
#include "app/login/LoginEvents.h"
#include "app/login/PostLoginBatch.h"
#include "app/manager/ShareBonusDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetReply.h"

namespace logintest {
namespace {

namespace batch = fw::PostLoginBatch;

// A batch of three socket items and two loads whose answers the test gives by hand.
class Batch : public LoginFixture {
  protected:
    // A reference member has to be bound here, and listening starts before the first send, so an
    // early finish event would be recorded too.
    Batch() : finished(listen(fw::kLoginFinish)) {
        for (const char* name : {"a", "b", "c"}) {
            // The handler notes the item as "a+" when the reply has data and "a-" when it has
            // none, which shows both the order and the kind of the replies handed on.
            items.socket.push_back({"g", name, Json::object(), [this, name](const fw::NetReply& r) {
                                        applied.push_back(std::string(name) + (r.data ? "+" : "-"));
                                        // Taken inside the handler, this tells whether the finish
                                        // event came before or after the handler ran.
                                        finishedBeforeApply.push_back(!finished.empty());
                                    }});
        }
        for (int i = 0; i < 2; ++i) {
            // A load keeps its done callback instead of calling it, so it stays open until the
            // test runs loads[i].
            items.loads.push_back(
                {"load", [this](std::function<void()> done) { loads.push_back(std::move(done)); }});
        }
    }
    void start() {
        batch::send(
            {{"uid", 7}}, items, [this](const std::string& item) { stalls.push_back(item); },
            [this](const batch::SocketItem& item, std::function<void(const fw::NetReply&)> done) {
                // Both lists grow in the same call, so replies[i] answers the item named in
                // sent[i].
                sent.push_back(item.name);
                replies.push_back(std::move(done));
            });
    }
    static fw::NetReply withData() {
        fw::NetReply r;
        r.data = Json::object();
        return r;
    }
    static fw::NetReply serverError() {
        fw::NetReply r;
        r.err = Json{{"code", 9}};
        return r;
    }

    std::vector<fw::EventArgs>& finished;
    batch::Items items;
    std::vector<std::string> sent, applied, stalls;
    std::vector<bool> finishedBeforeApply;
    std::vector<std::function<void(const fw::NetReply&)>> replies;
    std::vector<std::function<void()>> loads;
};

TEST_F(Batch, CompletesOnceWhenEveryItemHasAnsweredAndTheLastHandlerRunsAfterIt) {
    start();
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(loads.size(), 2u);
    // Of the five items, four have answered by the time loads[0] returns. If the repeated loads[1]
    // counted again, the fifth count would be reached there and the event would already be out
    // before b's reply.
    loads[1]();
    loads[1]();  // a load counts once
    replies[2](withData());
    replies[0](withData());
    loads[0]();
    EXPECT_TRUE(finished.empty());
    replies[1](withData());
    ASSERT_EQ(finished.size(), 1u);
    // The uid passed to send comes back in the event's first argument.
    EXPECT_EQ(finished[0].json(0)["uid"], 7);
    // The handlers ran in the order c, a, b, so the single true belongs to b, whose reply
    // completed the batch.
    EXPECT_EQ(finishedBeforeApply, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(stalls.empty());
}

TEST_F(Batch, AnItemWithoutDataIsHandedOnButNeverCountsAndTheStallIsToldOnce) {
    start();
    // Both loads and a make three of five. The replies of b and c carry no data, so the batch
    // stays open for good.
    for (auto& l : loads) l();
    replies[0](withData());
    replies[1](serverError());
    replies[2](fw::NetReply{});
    EXPECT_TRUE(finished.empty());
    EXPECT_EQ(applied, (std::vector<std::string>{"a+", "b-", "c-"}));
    // Items b and c both lack data, yet b alone is named, because it was the first.
    EXPECT_EQ(stalls, (std::vector<std::string>{"g.b"}));
}

TEST_F(Batch, TheStandardBatchHasItsEighteenItemsInOrder) {
    auto standard = batch::standardItems(42);
    ASSERT_EQ(standard.size(), 18u);
    EXPECT_EQ(standard.loads.back().name, "PropDataMgr.readData") << "the bag, read back";
    std::vector<std::string> socket;
    for (const auto& i : standard.socket) {
        // An item is flattened to its group and name plus the key or filename of its request, so
        // one comparison covers order and requests. The download keys end in 42, the id given to
        // standardItems.
        socket.push_back(i.group + "." + i.name +
                         (i.request.contains("key") ? " " + i.request["key"].get<std::string>()
                          : i.request.contains("filename")
                              ? " " + i.request["filename"].get<std::string>()
                              : ""));
    }
    EXPECT_EQ(socket, (std::vector<std::string>{
                          "auth.config", "data.download parkLevel42", "data.download goldCoin42",
                          "auth.resources parkManage.json", "auth.resources advConfig.json",
                          "data.download advWatchNum42", "auth.resources kefu.json",
                          "auth.resources little_redpack.json", "data.download task42",
                          "data.download ltask42", "eTask_msg.clock_cfg", "piggybank.saving_pot"}));
    EXPECT_EQ(standard.socket[0].request, (Json{{"ignore", 1}}));
}

TEST_F(Batch, TheConfigReplySetsTheDividendLevelOnlyWhenItCarriesANumber) {
    auto standard = batch::standardItems(42);
    auto& bonus = fw::G::MainGame().get<fw::ShareBonusDataMgr>();
    // Item 0 is auth.config, as the order test pins down, so its apply can be fed directly without
    // a connection.
    const auto answer = [&](Json data) {
        fw::NetReply r;
        r.data = std::move(data);
        standard.socket[0].apply(r);
    };
    answer(Json{{"bonus_level", 3}});
    EXPECT_EQ(bonus.activateLevel, 3);
    // The string "9", an array and a reply without data must all leave the level at 3.
    answer(Json{{"bonus_level", "9"}});
    answer(Json::array());
    standard.socket[0].apply(fw::NetReply{});
    EXPECT_EQ(bonus.activateLevel, 3);
}

}  // namespace
}  // namespace logintest
