/*
 * Checks the consent popup and the text pages, using the frame and running scene that LoginFixture
 * sets up. The popup tests create it through the app, attach it to the scene and call its handlers
 * directly; recorded bus events show what left it. The page tests fill a section table first,
 * build the page from it and compare the resulting list items with measured text metrics.
 */
#include <cmath>

#include "LoginFixture.h"
#include "app/lobby/popui/TextPages.h"
#include "app/lobby/popui/popPrivacyLayer.h"
#include "app/login/LoginEvents.h"
#include "app/widgets/WidgetEvents.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace logintest {
namespace {

using fw::popPrivacyLayer;

class Consent : public LoginFixture {
  protected:
    popPrivacyLayer* open() {
        popup = fw::G::app().createView(popPrivacyLayer::kPath);
        scene->addChild(popup);
        return static_cast<popPrivacyLayer*>(popup.get());
    }
    // A reference held beside the scene's, so the raw pointer from open() stays usable after the
    // popup has left its parent. A second open() replaces it.
    fw::ViewPtr popup;
};

TEST_F(Consent, TwoQuickAgreesCallBackAndEmitOnceAndTheCallbackDiesWithItsPopup) {
    auto& agreed = listen(fw::kAgreeEnterGame);
    int calls = 0;
    popPrivacyLayer::setAgreeCallBack([&calls] { ++calls; });
    auto* p = open();
    auto keep = popup;
    p->onClickAgree();
    p->onClickAgree();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(agreed.size(), 1u);
    EXPECT_FALSE(p->getParent());
    // Both of the test's references must go so that the first popup is really destroyed; a
    // callback outliving it would raise calls to 2 below.
    keep.reset();
    popup.reset();

    // The next popup (the login scene's) has no callback of its own.
    open()->onClickAgree();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(agreed.size(), 2u);
}

TEST_F(Consent, ClosingStoresNothingAndALinkPutsItsPageAboveThePopup) {
    auto& agreed = listen(fw::kAgreeEnterGame);
    auto* p = open();
    ASSERT_TRUE(p->consentText());
    fw::G::app().notify(fw::kClickPrivacy);
    auto children = p->getChildren();
    ASSERT_FALSE(children.empty());
    // The page is expected as the last child, which is what places it above the popup's own
    // content.
    auto* page = dynamic_cast<fw::ViewBase*>(children.back().get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getViewName(), "PrivacyExplainLayer");
    p->onClickClose();
    env.runFor(1);
    EXPECT_FALSE(p->getParent());
    EXPECT_TRUE(agreed.empty());
}

// A page over a table of our own.
class SamplePage : public fw::TextPageLayer {
  public:
    SamplePage(std::string name, std::string path)
        : TextPageLayer(std::move(name), std::move(path), fw::UserAgreementLayer::kLayout,
                        table()) {}
    // A function static, so it exists before the constructor first asks for it. It keeps its rows
    // until they are assigned again.
    static fw::TextTable& table() {
        static fw::TextTable t;
        return t;
    }
};

class Pages : public LoginFixture {};

TEST_F(Pages, RowsFollowTheSectionsAndParagraphsTakeTheirWrappedHeight) {
    // The width of one character and the height of one line of the paragraph template.
    auto probe = eng::Text::create("中", "fonts/ziti.ttf", 24);
    float cw = probe->getAutoRenderSize().width;
    float lh = probe->getAutoRenderSize().height;
    ASSERT_GT(cw, 0);
    const float width = 600;  // the list's width in the layout
    // Enough characters for 2.3 lines, which wrap to three. With a character 24 wide, 25 fit on a
    // line and ceil(1380 / 24) = 58 are written, filling lines of 25, 25 and 8.
    int n = static_cast<int>(std::ceil(2.3f * width / cw));
    std::string long_;
    for (int i = 0; i < n; ++i) long_ += "中";
    SamplePage::table() = {{"", {"    一行"}}, {"一、标题", {long_, ""}}};

    auto page = fw::ViewBase::make<SamplePage>("SamplePage", "test.SamplePage", {});
    auto* list = dynamic_cast<eng::ListView*>(
        page->getResourceNode()->getChildByPath("Panel_content.ListView_explain"));
    ASSERT_TRUE(list);
    auto items = list->getItems();
    ASSERT_EQ(items.size(), 4u);  // no title row for the untitled section
    EXPECT_EQ(items[0]->getName(), "Panel_content");
    EXPECT_EQ(items[1]->getName(), "Panel_title");
    EXPECT_FLOAT_EQ(items[0]->getContentSize().height, lh);
    EXPECT_FLOAT_EQ(items[2]->getContentSize().height, 3 * lh);
    EXPECT_FLOAT_EQ(items[2]->getContentSize().width, width);
    EXPECT_FLOAT_EQ(items[3]->getContentSize().height, 0);
}

TEST_F(Pages, TheTwoProductTextsHaveTheirSections) {
    EXPECT_EQ(fw::PrivacyExplainLayer::table().size(), 7u);
    std::vector<std::size_t> counts;
    for (const auto& s : fw::PrivacyExplainLayer::table()) counts.push_back(s.contents.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{11, 1, 3, 1, 1, 1, 2}));
    const auto& agreement = fw::UserAgreementLayer::table();
    EXPECT_TRUE(agreement[0].title.empty());
    EXPECT_EQ(agreement[0].contents.size(), 2u);
    for (const auto& s : agreement) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the paragraph begins with the four-space indent.
        for (const auto& p : s.contents) EXPECT_EQ(p.rfind("    ", 0), 0u) << p;
    }
}

}  // namespace
}  // namespace logintest
