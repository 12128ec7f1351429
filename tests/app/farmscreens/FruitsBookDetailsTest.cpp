// The fruits book's details page: what it shows of a kind, its share card, the answers of a
// save or a share, its close, and its entry from the book's unlocked pages.
#include "ScreensFixture.h"
#include "app/lobby/popui/FruitsBookDetailsLayer.h"
#include "app/lobby/popui/FruitsBookLayer.h"
#include "app/table/PlantTable.h"
#include "engine/ui/Widget.h"

namespace {

using eng::Json;
using fw::FruitsBookDetailsLayer;
using fwtest::ScreensFixture;

// Runs the details page in the headless host and reads it back by node path. The handlers are
// called directly instead of through taps, so what is checked is their effect on nodes, toasts and
// callbacks.
class Details : public ScreensFixture {
  protected:
    // The page takes its arguments by position: the new-kind flag, the kind's id, then the close
    // callback, which may be empty. One frame runs first, so the tests see the page as it stands
    // after that frame.
    std::shared_ptr<FruitsBookDetailsLayer> page(bool isNew, int id,
                                                 std::function<void()> closed = {}) {
        auto view = open<FruitsBookDetailsLayer>(FruitsBookDetailsLayer::kPath,
                                                 fw::EventArgs::of(isNew, id, std::move(closed)));
        env.runFrames(1);
        return view;
    }
    // Gives null both when the path leads nowhere and when the node there is no widget, so callers
    // must check the result before using it.
    static eng::Widget* button(FruitsBookDetailsLayer& v, const std::string& name) {
        return dynamic_cast<eng::Widget*>(
            v.getResourceNode()->getChildByPath("Panel_content.Panel_card." + name));
    }
    // The log may still be empty, and back() on an empty vector is undefined, so no toast reads as
    // an empty string.
    std::string lastToast() const {
        auto t = fwtest::toastTexts();
        return t.empty() ? std::string() : t.back();
    }
};

TEST_F(Details, ShowsTheKindsNameDescriptionAndTitleByTheNewKindFlag) {
    const fw::PlantRow kind = fw::makePlantTable().at(3);
    for (const bool isNew : {true, false}) {
        auto v = page(isNew, kind.id);
        eng::Node* content = v->getResourceNode()->getChildByName("Panel_content");
        // The parentheses are needed: + binds tighter than ?:, so without them the name would join
        // only the empty branch and a new kind would be expected to show the prefix alone.
        EXPECT_EQ(textAt(content, "Text_title"), (isNew ? "获得新品种" : "") + kind.name);
        // Guards the next check: a row without a description would match a label that was never
        // filled.
        EXPECT_FALSE(kind.desc.empty());
        EXPECT_EQ(textAt(content, "Panel_top.Text_desc"), kind.desc);
        EXPECT_FALSE(shown(content, "Panel_card"));
        EXPECT_TRUE(shown(content, "Button_show"));
        v->removeFromParent();
    }
    // An id that is not in the table gives a row with an empty name, not an error.
    EXPECT_EQ(FruitsBookDetailsLayer::fruitOf(-1).name, "");
}

TEST_F(Details, TheShowButtonGivesWayToTheCardWithThePlayersCode) {
    // Set before the page opens, so the card finds them whenever it reads them. The id comes back
    // as plain digits: 4321 is the code printed on the card.
    base().setUid(4321);
    base().name = "我的农场";
    auto v = page(false, fw::makePlantTable().front().id);
    v->onBtnShow();
    eng::Node* content = v->getResourceNode()->getChildByName("Panel_content");
    EXPECT_FALSE(shown(content, "Button_show"));
    EXPECT_TRUE(shown(content, "Panel_card"));
    EXPECT_EQ(textAt(content, "Panel_card.Text_name"), "我的农场");
    EXPECT_EQ(textAt(content, "Panel_card.Text_code"), "邀请码：4321");
    EXPECT_TRUE(shown(content, "Panel_card.Button_save"));
    EXPECT_TRUE(shown(content, "Panel_card.Button_share"));
}

TEST_F(Details, AnswersOfASaveOrAShareAreToldAndFreeTheShareButton) {
    auto v = page(false, fw::makePlantTable().front().id);
    v->onBtnShow();
    // A result of 1 is success, 0 and -1 are both failures, and a result that is an object is
    // passed over without a toast.
    struct Case {
        Json answer;
        std::string toast;
    } const cases[] = {{Json{{"result", 1}}, "分享成功"},
                       {Json{{"result", 0}}, "分享失败"},
                       {Json{{"result", -1}}, "分享失败"},
                       {Json{{"result", {{"native", true}}}}, ""}};
    for (const Case& c : cases) {
        // The log keeps earlier toasts. After the third case its last entry is still the failure
        // text, so the silent fourth case can only be proved by an unchanged count.
        const auto before = fwtest::toastTexts().size();
        v->shareCallBack(c.answer);
        if (c.toast.empty()) {
            EXPECT_EQ(fwtest::toastTexts().size(), before) << c.answer.dump();
        } else {
            EXPECT_EQ(lastToast(), c.toast) << c.answer.dump();
        }
    }
    // Saving counts the other way round from sharing: here 0 means success, while for a share 0 is
    // a failure.
    v->saveCallBack(0);
    EXPECT_EQ(lastToast(), "保存成功");
    v->saveCallBack(-1);
    EXPECT_EQ(lastToast(), "保存失败");
}

TEST_F(Details, ACardThatCannotBeDrawnIsReportedAsAFailureAndTheButtonsWorkAgain) {
    // The headless host draws nothing off screen: no card image, so nothing to hand on.
    auto v = page(false, fw::makePlantTable().front().id);
    v->onBtnShow();
    // The names are turned into std::string so that the comparisons below compare text and not
    // pointers.
    for (const std::string name : {"Button_save", "Button_share"}) {
        eng::Widget* b = button(*v, name);
        ASSERT_NE(b, nullptr);
        if (name == "Button_save")
            v->onBtnSave(b);
        else
            v->onBtnShare(b);
        // The outcome is read after 0.6 s of frames, so a failure that is told on a later frame
        // still counts, as does the button's return to work.
        env.runFor(0.6f);
        EXPECT_EQ(lastToast(), name == "Button_save" ? "保存失败" : "分享失败");
        EXPECT_TRUE(b->isTouchEnabled()) << name;
    }
    EXPECT_EQ(v->cardsMade(), 0);
}

TEST_F(Details, TheCloseButtonRunsTheCallbackOnce) {
    int closed = 0;
    auto v = page(false, fw::makePlantTable().front().id, [&closed] { ++closed; });
    // The second press comes before any frame has run, while the page may still be closing; the
    // callback must not run again for it.
    v->onBtnClose();
    v->onBtnClose();
    EXPECT_EQ(closed, 1);
    // The shared pointer held here keeps the page alive after it leaves the scene, so its parent
    // can still be asked for.
    env.runFrames(60);
    EXPECT_EQ(v->getParent(), nullptr);
}

TEST_F(Details, TheBookOpensTheDetailsOfAnUnlockedPageOnly) {
    // Takes the place of the server link: each request is kept with its reply function, and
    // nothing is answered until the test calls that function.
    base().links().send = [this](std::string_view group, std::string_view cmd, const Json& req,
                                 fw::BaseDataMgr::ReplyFn done) {
        sent.push_back({std::string(group), std::string(cmd), req, std::move(done)});
        return 0;
    };
    auto book = open<fw::FruitsBookLayer>(fw::FruitsBookLayer::kPath);
    // The book asks for its record a moment after opening. Without these frames no "info" request
    // would be there to answer.
    env.runFrames(15);
    const std::size_t pages = fw::makePlantTable().size();
    std::vector<int> states(pages, 0);
    states[1] = 1;  // page 2 unlocked, the others locked
    auto infos = sentOf("info");
    ASSERT_FALSE(infos.empty());
    infos.back().done(fwtest::dataReply({{"pic_fruit", states},
                                         {"fruit_value", std::vector<int>(pages, 100)},
                                         {"fruit_need_count", std::vector<int>(pages, 5)}}));
    // The details page is looked for among the book's own children. The cast on the null return is
    // needed because a lambda's returns must all deduce the same type.
    auto detailsOver = [&] {
        for (const auto& c : book->getChildren()) {
            if (auto* d = dynamic_cast<FruitsBookDetailsLayer*>(c.get())) return d;
        }
        return static_cast<FruitsBookDetailsLayer*>(nullptr);
    };
    // A locked page is closed to taps at its background widget, so the test checks that switch and
    // does not call the page handler for it.
    auto* locked = dynamic_cast<eng::Widget*>(book->pageWidget(1)->getChildByName("itemBg"));
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->isTouchEnabled());
    book->onBtnPage(2);
    FruitsBookDetailsLayer* d = detailsOver();
    ASSERT_NE(d, nullptr);
    // Handlers and pageWidget() number pages from 1 while pages() counts from 0, so page 2 is
    // pages()[1].
    EXPECT_EQ(textAt(d->getResourceNode(), "Panel_content.Text_title"), book->pages()[1].name);
}

}  // namespace
