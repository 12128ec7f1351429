/*
 * Tests the phone number rule alone and then the popup that binds a number with a code sent to it.
 * The popup tests type into the edit boxes, call the button handlers and run frames until the
 * scripted web answers arrive. Results are read from the last toast, the requested addresses, the
 * button's state and the stored phone.
 */
#include "LoginFixture.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/popui/BindPhoneTips.h"
#include "app/lobby/popui/PhoneRule.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"

namespace logintest {
namespace {

using fw::BindPhoneTips;

// The cases also fix which message wins. An empty entry has the wrong length too, yet gets the
// message for empty; ten digits get the one for length, and eleven characters ending in a letter
// the one for digits, not the general one.
TEST(PhoneRule, TestsInTheirOrder) {
    // The popup's box holds its hint as ordinary text until something is typed, so the rule is
    // given the hint and treats an equal entry as empty.
    const std::string hint = "输入手机号";
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> toast;
    } cases[] = {
        {"18812345678", std::nullopt},
        {"13000000000", std::nullopt},
        {"12812345678", "请输入正确手机号"},
        {"1881234567", "手机号码必须为11位"},
        {"1881234567a", "手机号码只能包含数字"},
        {"18.00000000", "请输入正确手机号"},  // a number of 11 characters
        {"", "手机号码不能为空"},
        {std::nullopt, "手机号码不能为空"},
        {hint, "手机号码不能为空"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fw::PhoneRule::check(c.text, hint), c.toast) << c.text.value_or("(none)");
    }
    // The first three and last four digits stay, and the four between them become stars.
    EXPECT_EQ(fw::PhoneRule::masked("18812345678"), "188****5678");
}

class BindPopup : public LoginFixture {
  protected:
    BindPopup() {
        // Set before the popup opens, because the uid goes into the request addresses as userid.
        fw::G::MainGame().get<fw::BaseDataMgr>().setUid(4321);
        // Both requests succeed by default. A test that wants a refusal answers the same prefix
        // again, which replaces this reply.
        answer(std::string(kWebBase) + "getsendcode", json({{"code", 0}, {"msg", "已发送"}}));
        answer(std::string(kWebBase) + "bindphone", json({{"code", 0}, {"msg", "ok"}}));
    }
    BindPhoneTips* open() {
        view = fw::G::app().createView(BindPhoneTips::kPath);
        scene->addChild(view);
        return static_cast<BindPhoneTips*>(view.get());
    }
    // Goes through the keyboard instead of setting the text, because opening it empties the box.
    // Otherwise the hint would stay in front of the typed number.
    static void type(eng::EditBox* box, const std::string& text) {
        box->openKeyboard();
        box->insertText(text);
        box->closeKeyboard(true);
    }
    eng::Widget* codeButton() {
        return dynamic_cast<eng::Widget*>(
            view->getResourceNode()->getChildByPath("Panel_BindPhone.Image_box.Button_captcha"));
    }
    std::string countdown() {
        auto* t = dynamic_cast<eng::Text*>(codeButton()->getChildByName("code"));
        return t->getString();
    }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
    fw::ViewPtr view;
};

TEST_F(BindPopup, ABoundNumberShowsMaskedInsteadOfTheForm) {
    // The phone has to be stored before open(), since the popup picks the panel to show from it.
    fw::G::MainGame().get<fw::BaseDataMgr>().setPhone("18812345678");
    open();
    auto* root = view->getResourceNode();
    EXPECT_FALSE(root->getChildByPath("Panel_BindPhone.Image_box")->isVisible());
    EXPECT_TRUE(root->getChildByPath("Panel_BindPhone.Image_box2")->isVisible());
    auto* number = dynamic_cast<eng::Text*>(
        root->getChildByPath("Panel_BindPhone.Image_box2.Image_phonenumber.Text_telphone"));
    EXPECT_EQ(number->getString(), "188****5678");
}

TEST_F(BindPopup, TheCodeButtonCountsDownSixtySecondsAndReturnsAfterSixtyOne) {
    auto* p = open();
    EXPECT_EQ(p->phoneBox()->getText(), BindPhoneTips::kPhoneHint);
    type(p->phoneBox(), "18812345678");
    p->OnGetAuthCode();
    EXPECT_FALSE(codeButton()->isEnabled());
    env.runFrames(4, 0.25f);  // one second in exact steps
    EXPECT_EQ(countdown(), "倒计时(59)");
    EXPECT_EQ(lastToast(), "已发送");
    auto urls = urlsStartingWith(std::string(kWebBase) + "getsendcode");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], std::string(kWebBase) + "getsendcode&userid=4321&mobile=18812345678");
    // Sixty seconds have passed in total and the label has reached 0, but the button comes back
    // only with the tick after that, the sixty-first.
    env.runFrames(59 * 4, 0.25f);
    EXPECT_EQ(countdown(), "倒计时(0)");
    EXPECT_FALSE(codeButton()->isEnabled());
    env.runFrames(4, 0.25f);
    EXPECT_TRUE(codeButton()->isEnabled());
}

TEST_F(BindPopup, ARefusedOrFailedCodeRequestRestoresTheButtonAtOnce) {
    // A refusal with a code carries the server's own message. The failed request has none, so the
    // popup's own text is expected for it.
    for (auto reply : {json({{"code", 3}, {"msg", "号码已绑定"}}), FakeHttp::Reply{500, "", ""}}) {
        answer(std::string(kWebBase) + "getsendcode", reply);
        auto* p = open();
        type(p->phoneBox(), "18812345678");
        p->OnGetAuthCode();
        run(3);
        EXPECT_TRUE(codeButton()->isEnabled());
        EXPECT_EQ(lastToast(), reply.status == 200 ? "号码已绑定" : BindPhoneTips::kCodeFailed);
        // Clears the scene for the next round, which opens a popup of its own.
        view->removeFromParent();
    }
}

TEST_F(BindPopup, ASecondBindWithinThreeSecondsWaitsAlsoAfterARefusal) {
    auto* p = open();
    // The box still holds its hint, so the entry counts as empty. Even this refused press starts
    // the three-second wait that the next one runs into.
    p->OnConfirm();  // refused by the phone rule
    EXPECT_EQ(lastToast(), "手机号码不能为空");
    p->OnConfirm();
    EXPECT_EQ(lastToast(), BindPhoneTips::kBusy);
    env.runFor(3.1f);
    type(p->phoneBox(), "18812345678");
    p->OnConfirm();
    // The wait is over and the number is valid, so the check now gets as far as the missing code.
    EXPECT_EQ(lastToast(), BindPhoneTips::kNoCode);
}

TEST_F(BindPopup, BindingSendsTheCodeAsAWholeNumberAndStoresThePhone) {
    auto* p = open();
    type(p->phoneBox(), "18812345678");
    // Read as a number, the code loses its leading zeros: 007351 is sent as 7351.
    type(p->codeBox(), "007351");
    p->OnConfirm();
    run(3);
    auto urls = urlsStartingWith(std::string(kWebBase) + "bindphone");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0],
              std::string(kWebBase) + "bindphone&userid=4321&mobile=18812345678&code=7351");
    EXPECT_EQ(lastToast(), BindPhoneTips::kBound);
    EXPECT_EQ(fw::G::MainGame().get<fw::BaseDataMgr>().phone, "18812345678");
}

TEST_F(BindPopup, EditingAFieldAgainStartsFromEmpty) {
    auto* p = open();
    type(p->phoneBox(), "1881");
    p->phoneBox()->openKeyboard();
    EXPECT_EQ(p->phoneBox()->getText(), "");
}

}  // namespace
}  // namespace logintest
