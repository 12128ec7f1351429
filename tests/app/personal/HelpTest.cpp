// The help list, its answers and the contact page with the customer-service chat; the
// embedded customer-service page on the phones and the desktop.
#include "PersonalFixture.h"
#include "app/lobby/popui/CustomerServiceLayer.h"
#include "app/lobby/popui/HelpAndFeedbackLayer.h"
#include "app/lobby/popui/HelpDetailsLayer.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ListView.h"
#include "engine/ui/WebView.h"

namespace personaltest {
namespace {

using fw::HelpAndFeedbackLayer;
using fw::HelpDetailsLayer;

// Opens the help list, its answer pages and the customer-service page, and checks what each shows
// and which address it hands to the platform. A fake bridge stands in for the native side and
// records the addresses opened. The tests run as on a desktop until a TargetScope names a phone,
// and that scope holds to the end of its test. The chat address comes from the service
// configuration in the base data, with a default page for unusable entries.
class Help : public PersonalFixture {
  protected:
    eng::FakeBridge bridge;
    // Declared after bridge, so it is destroyed first and the bridge outlives the scope that
    // refers to it.
    eng::BridgeScope scope{bridge};
};

TEST_F(Help, NineNumberedRowsAndEachOpensItsAnswerAboveTheList) {
    auto* list = open<HelpAndFeedbackLayer>(HelpAndFeedbackLayer::kPath);
    auto* rows = dynamic_cast<eng::ListView*>(find(list, "ListView_question"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->getItemCount(), 9u);
    auto rowText = [&](std::size_t i) {
        return dynamic_cast<eng::Text*>(rows->getItems()[i]->getChildByName("Text_title"))
            ->getString();
    };
    // rfind from position 0 matches only at the start, so this checks a prefix: the row at index 2
    // is numbered 3.
    EXPECT_EQ(rowText(2).rfind("3、", 0), 0u);
    EXPECT_EQ(rowText(8), "9、联系我们");
    EXPECT_NE(
        HelpAndFeedbackLayer::questions()[3]["content"].get<std::string>().find("Fernwhistle"),
        std::string::npos);

    for (std::size_t i = 0; i < 9; ++i) {
        list->onQuestionItem(i);
        // The opened page is looked up among the list's children after one frame has run.
        env.runFrames(1);
        auto* page = child(list, "HelpDetailsLayer");
        ASSERT_NE(page, nullptr);
        // The ninth row is the contact page, which shows its own panel in place of the title and
        // answer text.
        const bool contact = i == 8;
        EXPECT_EQ(shown(page, "Panel_contact"), contact) << i;
        EXPECT_EQ(shown(page, "Text_title"), !contact) << i;
        EXPECT_EQ(shown(page, "Text_content"), !contact) << i;
        if (!contact) {
            EXPECT_EQ(text(page, "Text_title"),
                      HelpAndFeedbackLayer::questions()[i]["title"].get<std::string>());
        } else {
            EXPECT_EQ(text(page, "Text_qq"),
                      "客服QQ：" + fw::G::NetConfig().settings.customerServiceAccount);
        }
        // child returns the first page of that name, so without this removal the next round would
        // check the previous answer again.
        page->removeFromParent();
    }
}

TEST_F(Help, TheChatButtonOpensOnlyAWebAddressElseTheDefaultPage) {
    const std::string fallback = "https://help.test/default";
    // Only the first entry has both the switch on and a web address. The others cover a switch
    // that is off, other schemes, a number in place of text and a null configuration, and each
    // must give the default page.
    const std::pair<Json, std::string> cases[] = {
        {Json{{"switch", 1}, {"add", "https://help.test/chat"}}, "https://help.test/chat"},
        {Json{{"switch", 0}}, fallback},
        {Json{{"add", "tel:10086"}}, fallback},
        {Json{{"add", "javascript:alert(1)"}}, fallback},
        {Json{{"add", 42}}, fallback},
        {Json(), fallback}};
    for (const auto& [service, opened] : cases) {
        EXPECT_EQ(HelpDetailsLayer::chatAddress(service, fallback), opened) << service.dump();
    }

    base().setCustomerServiceConfig({{"switch", 1}, {"add", "https://help.test/chat"}});
    auto* page = open<HelpDetailsLayer>(
        HelpDetailsLayer::kPath, fw::EventArgs::of(Json{{"title", "联系我们"}, {"content", ""}}));
    page->onBtnCopy();
    EXPECT_TRUE(bridge.opened.empty()) << "the desktop opens no chat page";
    EXPECT_EQ(lastToast(), "只支持android和ios");

    // The page opened as on a desktop now opens the chat, so the platform is looked at when the
    // button is tapped and not when the page is made.
    eng::platform::TargetScope phone(eng::platform::kIPhone);
    page->onBtnCopy();
    EXPECT_EQ(bridge.opened, std::vector<std::string>{"https://help.test/chat"});
}

TEST_F(Help, TheCustomerServicePageIsOnlyOnThePhones) {
    auto* desk = open<fw::CustomerServiceLayer>(fw::CustomerServiceLayer::kPath);
    EXPECT_EQ(desk->webView(), nullptr);
    EXPECT_EQ(lastToast(), "只支持android和ios");

    // The target must be set before the page opens, because the web view is already expected once
    // open returns.
    eng::platform::TargetScope phone(eng::platform::kAndroid);
    auto* v = open<fw::CustomerServiceLayer>(fw::CustomerServiceLayer::kPath);
    ASSERT_NE(v->webView(), nullptr);
    EXPECT_EQ(v->webView()->getURL(), fw::G::NetConfig().settings.embeddedServicesUrl);
    EXPECT_TRUE(v->webView()->getScalesPageToFit());
    EXPECT_EQ(v->webView()->getContentSize(), find(v, "Panel_web")->getContentSize());
    // No frames run between the close and the check, so the removal may not wait for an animation.
    v->onBtnClose();
    EXPECT_EQ(v->getParent(), nullptr) << "removed at once";

    // A web view refuses a local file address and reports it by returning false.
    EXPECT_FALSE(eng::WebView::create()->loadURL("file:///etc/passwd"));
}

}  // namespace
}  // namespace personaltest
