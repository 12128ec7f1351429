/*
 * Checks the popup for leaving a message with a friend, which can send a canned line, a face or
 * typed text. The three ways share the same conditions: the player's level, and no other send
 * still open. The fixture starts at the lowest level allowed and records each request with its
 * callback, which a test then answers. A refusal keeps the popup open for another try; success
 * announces the message on the bus and closes the popup.
 */
#include <gtest/gtest.h>

#include <vector>

#include "G.h"
#include "app/friends/FriendVisitEvents.h"
#include "app/friends/popTalkUi.h"
#include "app/language/ToastProbe.h"
#include "app/manager/BaseDataMgr.h"
#include "app/network/NetReply.h"
#include "app/tools/Formatting.h"
#include "mvc/AppBase.h"
#include "support/BusTap.h"
#include "support/FrameFixture.h"

namespace {

using eng::Json;
using fw::popTalkUi;

constexpr std::int64_t kFriend = 4242;
constexpr const char* kLevelToast = "需要个人等级达到5级方可留言";
constexpr const char* kEmptyToast = "不能发送空白信息";

class popTalkUiTest : public fwtest::FrameFixture {
  protected:
    struct Sent {
        Json request;
        fw::links::ReplyFn done;
    };
    popTalkUiTest() : FrameFixture("res/") {
        env.runFrames(1);
        // Level 5 is just enough to send; the level test lowers it to 4.
        fw::G::BaseDataMgr().level = 5;
        fw::G::BaseDataMgr().headurl = "https://example.invalid/me.png";
        view = std::static_pointer_cast<popTalkUi>(
            fw::G::app().createView(popTalkUi::kPath, fw::EventArgs::of(kFriend, nullptr)));
        view->setSend([this](std::string_view group, std::string_view cmd, const Json& request,
                             fw::links::ReplyFn done) {
            // Group and command are checked on each send, so the tests need only compare the
            // request itself.
            EXPECT_EQ(group, "friends");
            EXPECT_EQ(cmd, "action_leave_message");
            sent.push_back({request, std::move(done)});
            return 1;
        });
        scene->addChild(view);
        env.runFrames(60);
    }
    static fw::NetReply ok() {
        fw::NetReply r;
        r.data = Json{{"result", 0}};
        return r;
    }
    static fw::NetReply refused() {
        fw::NetReply r;
        r.err = Json{{"code", 0x0a}};
        return r;
    }
    // Gives an empty string when no toast was shown, since calling back on an empty vector is
    // undefined.
    std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
    // Takes the player's route: open the field, insert, then close the keyboard. The frames
    // afterwards give the view time to take over the result.
    void type(const std::string& text) {
        view->onClickEdit();
        view->input()->insertText(text);
        view->input()->closeKeyboard();
        env.runFrames(10);
    }
    // A finger down on the middle of canned row i, moved by (dx, dy), then lifted.
    void slideOnRow(int i, float dx, float dy) {
        // Rows are counted from 1 here but from 0 in the list, so row 2 is item 1, and kCanned is
        // indexed the same way.
        eng::Node* row = view->cannedList()->getItem(static_cast<std::size_t>(i - 1));
        const eng::Size s = row->getContentSize();
        const eng::Vec2 p = row->convertToWorldSpace({s.width / 2, s.height / 2});
        events().touchBegan(0, p);
        events().touchMoved(0, {p.x + dx, p.y + dy});
        events().touchEnded(0, {p.x + dx, p.y + dy});
    }

    std::shared_ptr<popTalkUi> view;
    std::vector<Sent> sent;
};

TEST_F(popTalkUiTest, BelowLevelFiveNoWayOfSendingSendsAnything) {
    fw::G::BaseDataMgr().level = 4;
    view->tapCanned(1);
    view->tapFace(7);
    type("你好");
    view->onClickSendMsg();
    EXPECT_TRUE(sent.empty());
    // Three toasts for three attempts: the canned line, the face and the send button are each
    // refused, while typing alone raises none.
    EXPECT_EQ(fwtest::toastTexts(),
              (std::vector<std::string>{kLevelToast, kLevelToast, kLevelToast}));
}

TEST_F(popTalkUiTest, TypedTextLosesItsWhitespaceAndBlankTextCannotBeSent) {
    type("   \t ");
    EXPECT_EQ(view->input()->getText(), "");
    // Nothing is left after the whitespace is removed, so the placeholder is shown again.
    EXPECT_EQ(view->shownText(), popTalkUi::kPlaceholder);
    view->onClickSendMsg();
    EXPECT_EQ(lastToast(), kEmptyToast);
    EXPECT_TRUE(sent.empty());
    // Whitespace inside the text goes too, including the wide space U+3000, so four characters
    // remain.
    type("好 友 你\u3000好");
    view->onClickSendMsg();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request, (Json{{"fid", kFriend}, {"message", "好友你好"}}));
}

TEST_F(popTalkUiTest, CannedTapsAreSpacedByASecondAndASlideIsNoTap) {
    // A movement of 31 sideways or 31 vertically already makes the touch a slide; the one without
    // movement below counts as a tap.
    slideOnRow(2, 31, 0);
    slideOnRow(2, 0, -31);
    EXPECT_TRUE(sent.empty());
    slideOnRow(2, 0, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request["message"], popTalkUi::kCanned[1]);
    // Ends the open send, so that only the one-second spacing can stop the next tap.
    sent[0].done(refused());
    env.clock().advance(0.5);
    view->tapCanned(3);
    EXPECT_EQ(sent.size(), 1u);
    // 1.1 s have passed since the tap that was sent. It is only 0.6 s since the blocked one, so a
    // blocked tap does not restart the wait.
    env.clock().advance(0.6);
    view->tapCanned(3);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(popTalkUiTest, OneSendAtATimeWhicheverWayItWasPicked) {
    // This request is never answered, so the later face, canned line and typed text are all
    // dropped while it is open.
    view->tapFace(7);
    view->tapFace(7);
    view->tapCanned(1);
    type("hello");
    view->onClickSendMsg();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request["message"], "</7>");
}

TEST_F(popTalkUiTest, AFailedSendKeepsThePopupAndTheButtonWorksAgain) {
    type("hello");
    view->onClickSendMsg();
    ASSERT_EQ(sent.size(), 1u);
    sent[0].done(refused());
    EXPECT_FALSE(view->sending());
    EXPECT_EQ(lastToast(), "数据获取失败");
    EXPECT_NE(view->getParent(), nullptr);
    std::vector<fw::EventArgs> heard;
    auto sub = fwtest::tap(fw::kInserrtMsgData,
                           [&](const std::string&, const fw::EventArgs& a) { heard.push_back(a); });
    // The typed text survived the failure, so the button sends "hello" again without new input.
    view->onClickSendMsg();
    ASSERT_EQ(sent.size(), 2u);
    sent[1].done(ok());
    // The event carries the player's picture and text plus true as its second argument, and it is
    // heard once, for the send that succeeded.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].json(0),
              (Json{{"head", "https://example.invalid/me.png"}, {"msg", "hello"}}));
    EXPECT_EQ(heard[0].json(1), true);
    env.runFrames(60);
    EXPECT_EQ(view->getParent(), nullptr);
    sub.remove();
}

TEST_F(popTalkUiTest, TypingIsCutToFiftyCharacters) {
    // 62 characters go in: 30, 30 and 2. The limit counts characters, not bytes, so the result is
    // split as UTF-8 before it is measured.
    type(std::string(30, 'a') + std::string(30 * 3 / 3, 'b') + "好好");
    EXPECT_EQ(fw::tools::utf8StringSplit(view->input()->getText()).size(), 50u);
}

}  // namespace
