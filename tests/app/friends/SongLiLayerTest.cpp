// The gift popup: the amount typed, the props' order, the checks before a gift is sent, one
// gift in flight, and what each reply does.
#include "FriendsFixture.h"
#include "app/friends/SongLiLayer.h"
#include "app/manager/PropDataMgr.h"
#include "app/public/Enumerations.h"
#include "app/tools/EditBoxReplacement.h"

namespace friendstest {
namespace {

using fw::SongLiLayer;
namespace cid = fw::EC_PropCid;

// Takes the gift popup from the typed amount to the reply, with the popup's own send link caught
// so that a reply can come late, fail or find the popup closed. openGift() fills the bag before
// opening, because the popup picks its first prop by the counts it finds. type() then enters an
// amount, onOK() checks and sends it, and calling the stored callback finishes the gift.
// sendResult is read at each send, so a test sets it before onOK().
class Gift : public FriendsFixture {
  protected:
    SongLiLayer* openGift(double insecticide, double herbicide) {
        auto& props = fw::G::MainGame().get<fw::PropDataMgr>();
        // change() sets the count and does not add to it: openGift(2, 2) after openGift(0, 3)
        // leaves two of each.
        props.change(cid::InsecticideCid, insecticide, 3);
        props.change(cid::HerbicideCid, herbicide, 3);
        auto* v = open<SongLiLayer>(SongLiLayer::kPath, fw::EventArgs::of(std::int64_t{200001}));
        v->send() = [this](std::string_view, std::string_view cmd, const Json& request,
                           fw::links::ReplyFn done) {
            sent.push_back({std::string(cmd), request, std::move(done)});
            return sendResult;
        };
        return v;
    }
    void type(SongLiLayer* v, const std::string& text) {
        eng::EditBox& box = *v->amountBox();
        // The keyboard is opened and closed around the text, so the popup has taken up the amount
        // by the time type() returns.
        box.openKeyboard();
        box.setText("");  // the player clears what stood there
        box.insertText(text);
        box.closeKeyboard(true);
    }
    static double owned(int id) { return fw::G::MainGame().get<fw::PropDataMgr>().count(id); }

    int sendResult = fw::SendResult::Sent;
};

TEST(GiftAmount, OnlyTheFirstDigitsCountAndTooManyAreRefused) {
    struct Case {
        std::string typed, digits;
        std::optional<std::int64_t> amount;
    };
    // Only the first run of digits counts, so "12ab3" gives 12 and not 123. No digits at all means
    // 0, leading zeros stay in the text but not in the number, and nine digits is the longest
    // accepted. Ten give no amount, which is kept apart from 0.
    const std::vector<Case> cases = {
        {"12ab3", "12", 12},
        {"abc", "", 0},
        {"007", "007", 7},
        {"x5y", "5", 5},
        {"000", "000", 0},
        {"999999999", "999999999", 999999999},
        {"1234567890", "1234567890", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SongLiLayer::firstDigits(c.typed), c.digits) << c.typed;
        EXPECT_EQ(SongLiLayer::amountOf(c.digits), c.amount) << c.typed;
    }
}

TEST_F(Gift, ThePropMostOwnedComesFirstAndEqualCountsKeepTheTableOrder) {
    SongLiLayer* v = openGift(0, 3);
    EXPECT_EQ(v->current(), cid::HerbicideCid);
    eng::Node* title = v->getResourceNode()->getChildByPath("bg.Panel_gift");
    EXPECT_EQ(text(title, "Text_name"), "除草剂");
    EXPECT_EQ(text(title, "Text_note"), "(拥有数量:3)");
    SongLiLayer* even = openGift(2, 2);
    // Two of each is a tie, and insecticide stands first in the table.
    EXPECT_EQ(even->current(), cid::InsecticideCid);
}

TEST_F(Gift, SendsWhatIsOwnedOnceAndTakesItOffTheBag) {
    SongLiLayer* v = openGift(0, 3);
    // Nothing typed counts as 0, which is refused before the bag is looked at.
    v->onOK();
    EXPECT_EQ(lastToast(), "请输入有效的数量");
    // One more than the three owned: typing it is allowed, and only onOK() refuses it.
    type(v, "4");
    EXPECT_EQ(v->amount(), 4);
    v->onOK();
    EXPECT_EQ(lastToast(), "你剩余的数量不足");
    // The digits "0030" make 30, and the box is rewritten with that number, losing both the zeros
    // and the letters.
    type(v, "0030abc");
    EXPECT_EQ(v->amountBox()->getText(), "30");
    type(v, "3");
    v->onOK();
    // Without the in-flight check this second tap would send the same three props again, since the
    // bag is reduced only when the reply comes.
    v->onOK();
    ASSERT_EQ(sent.size(), 1u) << "one gift in flight";
    EXPECT_EQ(sent[0].cmd, "send_mail");
    EXPECT_EQ(sent[0].request, (Json{{"to_userid", 200001},
                                     {"item_type", 2},
                                     {"item_id", cid::HerbicideCid},
                                     {"item_count", 3}}));
    fw::NetReply ok;
    ok.data = Json{{"result", 0}};
    sent[0].done(ok);
    // The frames let the popup finish closing; views still holds it, so its parent can be read.
    env.runFrames(60);
    EXPECT_EQ(owned(cid::HerbicideCid), 0);
    EXPECT_EQ(lastToast(), "赠送成功");
    EXPECT_EQ(v->getParent(), nullptr) << "one gift per opening";
}

TEST_F(Gift, ARefusedGiftSaysSoAndKeepsTheBag) {
    struct Case {
        fw::NetReply reply;
        std::string toast;
    };
    fw::NetReply refused, error;
    refused.data = Json{{"result", 2}};
    error.err = Json{{"code", 0x0a}};
    // A failure comes in two shapes, a reply whose result is not 0 and an error without data. Each
    // has its own toast, yet both close the popup and leave all five props.
    for (const Case& c : {Case{refused, "赠送失败"}, Case{error, "数据获取失败"}}) {
        // Emptied so that sent[0] is this pass's gift and not the last one's.
        sent.clear();
        SongLiLayer* v = openGift(5, 0);
        type(v, "2");
        v->onOK();
        ASSERT_EQ(sent.size(), 1u);
        sent[0].done(c.reply);
        env.runFrames(60);
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(owned(cid::InsecticideCid), 5);
        EXPECT_EQ(v->getParent(), nullptr);
    }
}

TEST_F(Gift, AGiftConfirmedLateLeavesTheBagOnceWhetherQueuedOrCancelledMeanwhile) {
    fw::NetReply ok;
    ok.data = Json{{"result", 0}};
    {
        // Cancelled while on its way: the popup is gone when the answer comes.
        sent.clear();
        SongLiLayer* v = openGift(0, 3);
        type(v, "3");
        v->onOK();
        v->onCancel();
        env.runFrames(60);
        ASSERT_EQ(v->getParent(), nullptr);
        // The stored callback outlives the popup from here on, so taking the props off the bag
        // must not need the popup.
        views.clear();  // no one holds the closed popup any more, as in the lobby
        ASSERT_EQ(sent.size(), 1u);
        sent[0].done(ok);
        EXPECT_EQ(owned(cid::HerbicideCid), 0) << "the same props cannot go twice";
    }
    {
        // Queued while the client logs in again: neither a failure nor an answer yet.
        sent.clear();
        // Any handling that took every result but Sent for a failure would close the popup here
        // and free the props for a second gift.
        sendResult = fw::SendResult::Queued;
        SongLiLayer* v = openGift(0, 2);
        type(v, "2");
        v->onOK();
        env.runFrames(60);
        EXPECT_NE(lastToast(), fw::cmd::socket(0)) << "no failure is told";
        EXPECT_NE(v->getParent(), nullptr);
        EXPECT_TRUE(v->sending());
        ASSERT_EQ(sent.size(), 1u);
        // A queued gift ends through the same callback as one sent at once.
        sent[0].done(ok);
        env.runFrames(60);
        EXPECT_EQ(owned(cid::HerbicideCid), 0);
        EXPECT_EQ(lastToast(), "赠送成功");
        EXPECT_EQ(v->getParent(), nullptr);
    }
}

TEST_F(Gift, APickedPropStartsAgainAndATapBesideTheListClosesOnlyTheList) {
    SongLiLayer* v = openGift(1, 3);
    type(v, "2");
    v->onChosegift();
    EXPECT_TRUE(v->listOpen());
    // Herbicide, with three owned, was current. The amount of 2 was typed for it and goes back to
    // 0 with the change, or it would be held against the one insecticide.
    v->choose(cid::InsecticideCid);
    EXPECT_FALSE(v->listOpen());
    EXPECT_EQ(v->current(), cid::InsecticideCid);
    EXPECT_EQ(v->amount(), 0);
    v->onChosegift();
    tap({5, 5});  // empty space of the window
    env.runFrames(1);
    // One tap closes one thing: the list takes it, and the popup underneath stays open.
    EXPECT_FALSE(v->listOpen());
    EXPECT_NE(v->getParent(), nullptr);
}

}  // namespace
}  // namespace friendstest
