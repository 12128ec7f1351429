// The phone binding popup and the phone-credit exchange of the sign-in family: the number
// rule's order of texts, bind or change by the stored number, the exchange's checks in
// order and the texts of every answer.
#include "SignInFixture.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/Bindphoneview.h"
#include "app/lobby/popui/ConvertView.h"
#include "app/lobby/popui/PopupEvents.h"
#include "app/lobby/popui/SignInEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "engine/ui/EditBox.h"

namespace tasktest {
namespace {

using fw::Bindphoneview;
using fw::ConvertView;

// Listens for the phone-state event from the start, so `heard` counts what both a binding and a
// plain close send.
class PhoneBinding : public SignInFixture {
  protected:
    PhoneBinding() { hear(fw::kChangePhoneState); }
    // `kind` picks the title image: 1 shows Image_4 and 2 shows Image_5. Whether the request binds
    // or changes is decided by the stored number instead.
    Bindphoneview* openBinding(int kind) {
        view = fw::G::app().createView(Bindphoneview::kPath, fw::EventArgs::of(kind));
        scene->addChild(view);
        env.runFor(0.5f);
        return static_cast<Bindphoneview*>(view.get());
    }
    eng::Node* panel() { return view->getResourceNode()->getChildByName("Panel_bindview"); }
    eng::Widget* ok() { return static_cast<eng::Widget*>(panel()->getChildByName("Button_ok")); }
    void type(const std::string& number) {
        static_cast<Bindphoneview*>(view.get())->editBox()->setText(number);
    }
};

TEST_F(PhoneBinding, TheNumberRuleAnswersInItsOrderAndOnlyAGoodNumberIsSent) {
    auto* v = openBinding(1);
    EXPECT_TRUE(shown(panel(), "Image_4"));
    EXPECT_FALSE(shown(panel(), "Image_5"));
    // The rows follow the order of the rules. "1381234567a" has 11 characters but fails on its
    // letter, and ten digits fail on length. "1381234567." gets past both the digit and the length
    // rule, so it is the last rule that refuses it, as it does the eleven digits starting with
    // 128.
    struct Case {
        const char* number;
        const char* toast;
    } cases[] = {{"", "手机号码不能为空"},
                 {"请输入手机号", "手机号码不能为空"},
                 {"1381234567a", "手机号码只能包含数字"},
                 {"1381234567", "手机号码必须为11位"},
                 {"1381234567.", "请输入正确手机号"},
                 {"12812345678", "请输入正确手机号"}};
    for (const Case& c : cases) {
        type(c.number);
        v->onBind();
        EXPECT_EQ(lastToast(), c.toast) << c.number;
        // A refusal must leave the button usable, or the player could not correct the number and
        // try again.
        EXPECT_TRUE(ok()->isTouchEnabled());
    }
    EXPECT_TRUE(sentOf("bind_phone").empty());

    type("13812345678");
    v->onBind();
    EXPECT_FALSE(ok()->isTouchEnabled());  // the guard until the answer
    ASSERT_EQ(sentOf("bind_phone").size(), 1u);
    EXPECT_EQ(sentOf("bind_phone")[0]->request,
              (Json{{"bindOchange", 1}, {"phone_num", "13812345678"}}));
    // `answer` removes the request from `sent` before calling its callback, so the retry below is
    // again the one that waits. The refused number is not stored.
    answer("bind_phone", errorReply(0x41));
    EXPECT_EQ(lastToast(), "该手机号已绑定");
    EXPECT_TRUE(ok()->isTouchEnabled());
    EXPECT_EQ(tasks().phonenum, 0);

    // The edit box keeps its text after a server error, so the same number goes out again without
    // being typed.
    v->onBind();
    answer("bind_phone", fwtest::dataReply(Json::object()));
    EXPECT_EQ(lastToast(), Bindphoneview::kBound);
    // The number is sent as a string but stored as an integer. Eleven digits do not fit in 32
    // bits.
    EXPECT_EQ(tasks().phonenum, 13812345678);
    EXPECT_EQ(tasks().changenum, 0);
    // One event for two attempts: the refused one sent none.
    ASSERT_EQ(heard.size(), 1u);
    env.runFor(0.5f);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(PhoneBinding, AStoredNumberMakesAChangeWhateverTheTitleAndClosingTellsTheLines) {
    tasks().phonenum = 13800000000;
    auto* v = openBinding(1);  // the binding title, but a number is stored
    type("13912345678");
    v->onBind();
    EXPECT_EQ(sentOf("bind_phone")[0]->request["bindOchange"], 2);
    answer("bind_phone", lostReply());
    EXPECT_EQ(lastToast(), fw::cmd::socket(10054));
    v->onBind();
    answer("bind_phone", fwtest::dataReply(Json::object()));
    EXPECT_EQ(lastToast(), Bindphoneview::kChanged);
    // A change is counted in `changenum`, while the first binding in the test above left it at 0.
    // The exchange popup reads this count to refuse a second change.
    EXPECT_EQ(tasks().changenum, 1);

    tasks().phonenum = 0;
    v = openBinding(2);  // the change title, but nothing stored: a bind
    EXPECT_TRUE(shown(panel(), "Image_5"));
    type("13912345678");
    v->onBind();
    EXPECT_EQ(sentOf("bind_phone").back()->request["bindOchange"], 1);
    // Drops whatever the change above recorded, so the count at the end belongs to the close
    // alone.
    heard.clear();
    int closed = 0;
    v->setClickCloseCallFunc([&] { ++closed; });
    click(panel()->getChildByName("Button_bindclose"));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(heard.size(), 1u);  // "changePhoneState" without binding
}

// Records the four events the exchange popup can send and sets a level of 5, above the required 3,
// so a test that is not about the level passes that check.
class Exchange : public SignInFixture {
  protected:
    Exchange() {
        hear(fw::kReshConvert);
        hear(fw::kOpenBind);
        hear(fw::kReshBtndh);
        hear(fw::kOpenPopNotice);
        base().level = 5;
    }
    // Sets the price to 50000 and the level to 3 before the view is built. Amounts are in
    // ten-thousandths of a yuan, so 50000 reads "5元".
    ConvertView* openExchange(double credit, std::int64_t number = 13812345678) {
        tasks().phone_coin = credit;
        tasks().needphinecoin = 50000;
        tasks().needleve = 3;
        tasks().phonenum = number;
        return open<ConvertView>(ConvertView::kPath);
    }
    eng::Node* panel() { return view->getResourceNode()->getChildByName("Panel_contentdh"); }
    eng::Widget* row(int i) {
        return static_cast<eng::Widget*>(
            panel()->getChildByPath("Image_node" + std::to_string(i) + ".Button_duihuan"));
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto& h : heard) out.push_back(h.first);
        return out;
    }
};

TEST_F(Exchange, ChecksRunInOrderBeforeAnythingIsSent) {
    // Each case breaks a single check and satisfies the other two: no number stored, a credit one
    // unit below 50000, then level 2 against 3.
    struct Case {
        std::int64_t number;
        double credit;
        int level;
        const char* toast;
    } cases[] = {{0, 90000, 5, ConvertView::kBindFirst},
                 {13812345678, 49999, 5, ConvertView::kShort},
                 {13812345678, 90000, 2, "个人等级达到3级可兑换"}};
    for (const Case& c : cases) {
        openExchange(c.credit, c.number);
        // The level is set after the popup is open, so the last case passes only if the click
        // reads the current level and not one kept from opening.
        base().level = c.level;
        click(row(2));
        EXPECT_EQ(lastToast(), c.toast);
        for (int i = 1; i <= ConvertView::kRows; ++i) EXPECT_TRUE(row(i)->isTouchEnabled());
        view->removeFromParent();
    }
    EXPECT_TRUE(sentOf("coin_award").empty());
}

TEST_F(Exchange, EveryAnswerHasItsTextAndOnlyAnExchangeTakesTheCredit) {
    openExchange(50000);
    EXPECT_EQ(text(panel(), "Image_12.Text_money"), "5元");
    EXPECT_EQ(text(panel(), "Image_node3.Text_moneynum"), "5元");
    EXPECT_EQ(text(panel(), "Image_19.Text_2"), "13812345678");
    EXPECT_FALSE(shown(panel(), "Button_bind"));
    // Three ways to fail: a server error, a lost connection, and a successful reply whose `result`
    // is not 0. The last shows that a good reply code alone does not mean an exchange.
    struct Case {
        fw::NetReply reply;
        std::string toast;
    } failures[] = {{errorReply(0x49), "未绑定手机"},
                    {lostReply(), fw::cmd::socket(10054)},
                    {fwtest::dataReply({{"result", 2}}), ConvertView::kFailed}};
    for (const Case& c : failures) {
        click(row(1));
        // While a request waits every row is locked, not just the one clicked, so a second
        // exchange cannot be started from another row. The answer unlocks them and the credit
        // stays at 50000.
        for (int i = 1; i <= ConvertView::kRows; ++i) EXPECT_FALSE(row(i)->isTouchEnabled());
        answer("coin_award", c.reply);
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(row(1)->isTouchEnabled());
        EXPECT_EQ(*tasks().phone_coin, 50000);
    }
    EXPECT_TRUE(heard.empty());

    click(row(3));  // a balance equal to the price
    // The price is taken from the local credit as soon as the answer arrives: 50000 - 50000 = 0,
    // and the text follows to "0元".
    answer("coin_award", fwtest::dataReply({{"result", 0}}));
    EXPECT_EQ(lastToast(), ConvertView::kDone);
    EXPECT_EQ(*tasks().phone_coin, 0);
    EXPECT_EQ(text(panel(), "Image_12.Text_money"), "0元");
    EXPECT_EQ(names(), std::vector<std::string>{"reshConvert"});
}

TEST_F(Exchange, BindAndChangeAskForTheBindingPopupOnceADay) {
    openExchange(0, 0);
    EXPECT_EQ(text(panel(), "Image_19.Text_2"), ConvertView::kNoPhone);
    auto* bind = static_cast<eng::Widget*>(panel()->getChildByName("Button_bind"));
    click(bind);
    EXPECT_FALSE(bind->isTouchEnabled());
    ASSERT_EQ(names(), std::vector<std::string>{"open_onBind"});
    EXPECT_EQ(heard[0].second.json(0), fw::kBindNew);

    // The stored number has to be set before the event, because the popup reads it then to choose
    // between the bind and the change button.
    tasks().phonenum = 13812345678;
    fw::G::app().notify(fw::kChangePhoneState, 0);
    EXPECT_FALSE(bind->isVisible());
    auto* change = static_cast<eng::Widget*>(panel()->getChildByName("Button_change"));
    EXPECT_TRUE(change->isVisible());
    EXPECT_TRUE(change->isTouchEnabled());

    // With a change already counted, the click brings a notice instead of the binding popup. The
    // button stays enabled because no popup was opened whose answer would release it.
    tasks().changenum = 1;
    click(change);
    EXPECT_EQ(names().back(), "openPopNotice");
    EXPECT_EQ(heard.back().second.json(0), ConvertView::kOnceADay);
    EXPECT_TRUE(change->isTouchEnabled());
    tasks().changenum = 0;
    click(change);
    EXPECT_EQ(heard.back().second.json(0), fw::kBindChange);
    EXPECT_FALSE(change->isTouchEnabled());

    heard.clear();
    static_cast<ConvertView*>(view.get())->onClose();
    // Closing sends the event that the sign-in grid waits for to enable its exchange button again.
    EXPECT_EQ(names(), std::vector<std::string>{"resh_btndh"});
}

}  // namespace
}  // namespace tasktest
