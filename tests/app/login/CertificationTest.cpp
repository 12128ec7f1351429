/*
 * Tests the real-name form from typing to result, with a fake HTTP server behind it. The fixture's
 * open() puts the form in the scene with a callback that collects results, fill() types both
 * entries, and serve() sets the reply that the next click will get. After a click, run() lets the
 * request finish; the outcome is then read from the result box, the last toast, the form's enabled
 * state and the collected results. An empty result means that the form was closed without a
 * certification.
 */
#include "LoginFixture.h"
#include "app/language/ToastProbe.h"
#include "app/login/CertificationView.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/MessageBox.h"
#include "engine/ui/EditBox.h"

namespace logintest {
namespace {

using fw::CertificationView;

// The final X is the check character for the digits before it, and it has to be a capital: the
// same number with a small x is refused below.
constexpr const char* kGoodId = "11010519491231002X";

class Certification : public LoginFixture {
  protected:
    // The user id is set before the form opens because it becomes part of the request address.
    Certification() { fw::G::MainGame().get<fw::BaseDataMgr>().setUid(4321); }

    CertificationView* open() {
        CertificationView::Callback cb = [this](const std::optional<Json>& r) {
            results.push_back(r);
        };
        // The member keeps the view alive, so the plain pointer returned here is good until the
        // next open() replaces it.
        view = fw::G::app().createView(CertificationView::kPath, fw::EventArgs::of(cb));
        scene->addChild(view);
        return static_cast<CertificationView*>(view.get());
    }
    // Enters text through the keyboard steps a player goes through, which is how the tests bring
    // the OK button to life.
    static void type(eng::EditBox* box, const std::string& text) {
        box->openKeyboard();
        box->insertText(text);
        box->closeKeyboard(true);
    }
    void fill(const std::string& name, const std::string& id) {
        auto* f = static_cast<CertificationView*>(view.get());
        type(f->nameBox(), name);
        type(f->idBox(), id);
    }
    void serve(FakeHttp::Reply reply) { answer(std::string(kWebBase) + "usershimingcheck", reply); }
    // Builds a reply with two layers, each with its own error code: the outer one for the request,
    // and the one inside Content for the check. Content can be an object or the same object
    // written out as text.
    static Json certified(int status, bool asText) {
        Json content = {{"errcode", 0},
                        {"data", {{"result", {{"status", status}, {"bizId", "b1"}}}}}};
        return {{"code", 0},
                {"data", {{"Content", asText ? Json(eng::json::dump(content)) : content}}}};
    }
    // Finds the result box among the form's direct children, or gives null when the reply led to a
    // toast instead.
    fw::MessageBox* resultBox() {
        for (const auto& c : view->getChildren()) {
            if (auto* b = dynamic_cast<fw::MessageBox*>(c.get())) return b;
        }
        return nullptr;
    }
    static std::string lastToast() {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
    fw::ViewPtr view;
    std::vector<std::optional<Json>> results;
};

TEST_F(Certification, OkIsEnabledOnlyWithBothTextsAndBadEntriesAreRefusedHere) {
    auto* form = open();
    EXPECT_FALSE(form->okButton()->isEnabled());
    type(form->nameBox(), "张三");
    EXPECT_FALSE(form->okButton()->isEnabled());
    type(form->idBox(), kGoodId);
    EXPECT_TRUE(form->okButton()->isEnabled());

    // Each number breaks one rule and has to produce the message for it: 17 characters, a small x,
    // area 99, month 13, and a last digit 1 where the check character should be X. Names fail when
    // they are in Latin letters or mix them in.
    struct Case {
        const char* name;
        const char* id;
        const char* toast;
    } cases[] = {
        {"Zhang", kGoodId, CertificationView::kBadName},
        {"张a", kGoodId, CertificationView::kBadName},
        {"张三", "11010519491231002", "身份证号码长度不正确！"},
        {"张三", "11010519491231002x", "身份证号码存在非法字符！"},
        {"张三", "990105194912310021", "身份证号码地区码不正确！"},
        {"张三", "110105194913310021", "身份证号码生日不正确！"},
        {"张三", "110105194912310021", "身份证号码不符合规范！"},
    };
    for (const auto& c : cases) {
        form->nameBox()->setText(c.name);
        form->idBox()->setText(c.id);
        form->onVerifyClick();
        EXPECT_EQ(lastToast(), c.toast) << c.name << " " << c.id;
        EXPECT_TRUE(form->isFormEnabled());
    }
    // The refusals happen in the form itself, so no request may have gone out.
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(Certification, ContentAsTextOrObjectGivesTheSameBoxAndTheRequestIsEncoded) {
    for (bool asText : {true, false}) {
        serve(json(certified(1, asText)));
        auto* form = open();
        fill("张三", kGoodId);
        form->onVerifyClick();
        // The form is disabled while the request is under way, so a second click cannot send it
        // again.
        EXPECT_FALSE(form->isFormEnabled());
        run(3);
        ASSERT_TRUE(resultBox()) << asText;
        EXPECT_EQ(resultBox()->text(), "认证中");
        // Pending: OK leaves the form open and enabled, and the opener hears the result.
        resultBox()->press(true);
        EXPECT_TRUE(form->isFormEnabled());
        EXPECT_TRUE(view->getParent());
        // The second pass opens a form of its own, so the first is taken off the scene before
        // that.
        view->removeFromParent();
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ((*results[0])["status"], 1);
    EXPECT_EQ((*results[0])["msg"], "认证中");
    EXPECT_EQ((*results[0])["bizId"], "b1");
    // The name is sent as percent-encoded UTF-8, three bytes for each character: 张 becomes
    // %E5%BC%A0.
    EXPECT_EQ(fake.urls()[0],
              std::string(kWebBase) +
                  "usershimingcheck&userid=4321&name=%E5%BC%A0%E4%B8%89&idNum=" + kGoodId);
}

TEST_F(Certification, SuccessClosesTheFormAfterTheBoxAndCallsTheOpenerOnce) {
    serve(json(certified(0, false)));
    auto* form = open();
    fill("张三", kGoodId);
    form->onVerifyClick();
    run(3);
    ASSERT_TRUE(resultBox());
    EXPECT_EQ(resultBox()->text(), "认证成功");
    resultBox()->press(true);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ((*results[0])["status"], 0);
    // The opener has its result as soon as OK is pressed, but the form stays a little longer: it
    // is still there after 0.2 seconds and gone by 1.2. Its closing must not call the opener a
    // second time.
    env.runFor(0.2f);
    EXPECT_TRUE(view->getParent());
    env.runFor(1.f);
    EXPECT_FALSE(view->getParent());
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Certification, ErrorRepliesShowTheirTextAndEnableTheFormAgain) {
    Json structure = {{"code", 0}, {"data", {{"Content", {{"errcode", 5}}}}}};
    // A message from the server is shown as it came, whether from the inner or the outer layer.
    // Without one, a Content that is missing or malformed gives the structure text, and a failed
    // request gives the busy text. The last case has status 200 and a valid body, but its HTML
    // content type makes it count as failed.
    struct Case {
        FakeHttp::Reply reply;
        std::string toast;
    } cases[] = {
        {json({{"code", 0}, {"data", {{"Content", {{"errcode", 5}, {"errmsg", "身份不符"}}}}}}),
         "身份不符"},
        {json(structure), CertificationView::kBadStructure},
        {json({{"code", 0}, {"data", {{"Content", "not json"}}}}),
         CertificationView::kBadStructure},
        {json({{"code", 0}, {"data", Json::object()}}), CertificationView::kBadStructure},
        {json({{"code", 3}, {"msg", "请稍后"}}), "请稍后"},
        {json({{"code", 3}}), CertificationView::kBusy},
        {FakeHttp::Reply{500, "", ""}, CertificationView::kBusy},
        {FakeHttp::Reply{200, "{\"code\":0}", "Content-Type: text/html\r\n"},
         CertificationView::kBusy},
    };
    // One form serves all the cases, which also shows that it can be used again after each error.
    auto* form = open();
    fill("张三", kGoodId);
    for (const auto& c : cases) {
        serve(c.reply);
        form->onVerifyClick();
        run(3);
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_TRUE(form->isFormEnabled());
        EXPECT_EQ(resultBox(), nullptr);
    }
    // An error is not a result: the form stays open for another try, and the opener hears nothing
    // yet.
    EXPECT_TRUE(results.empty());
}

TEST_F(Certification, ClosingWithoutACertificationCallsBothCallbacksOnce) {
    auto* form = open();
    int closed = 0;
    form->setClickCloseCallFunc([&closed] { ++closed; });
    form->closeFunc();
    // The second call finds the form already closed and must not run either callback again.
    form->closeFunc();
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
}

}  // namespace
}  // namespace logintest
