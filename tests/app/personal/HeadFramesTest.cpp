// The avatar-frame picker and the frame the personal-centre data keeps: which frames a
// level opens, the selection and its hints, the confirmations, and the server's answers.
#include "PersonalFixture.h"
#include "app/lobby/popui/HeadLayer.h"
#include "app/manager/DataEvents.h"
#include "app/manager/PersonalCenterEvents.h"
#include "support/BusTap.h"

namespace personaltest {
namespace {

using fw::HeadLayer;

// Drives the avatar-frame picker and the frame index kept by the personal-centre data, without a
// server. openAt puts the level and the frame in use into the shared managers before it opens the
// picker, then a test calls the button handlers directly and reads the selection, the toasts and
// the list of sent requests. A server answer is played by calling the stored done of a request, so
// a test decides when a request ends. Cells are counted from 1, while the kept index and the
// headid sent count from 0.
class HeadFrames : public PersonalFixture {
  protected:
    // inUse is the kept index, one less than its cell: 0 selects cell 1, and 5 stands for cell 6.
    HeadLayer* openAt(int level, int inUse = 0) {
        base().setLevel(level, true);
        centre().setHeadIdx(inUse);
        return open<HeadLayer>(HeadLayer::kPath);
    }
    static bool locked(HeadLayer* v, int frame) {
        return v->cell(frame)->getChildByName("Image_lock")->isVisible();
    }
};

TEST_F(HeadFrames, TheLevelOpensFramesAndEachSelectionSaysWhatItNeeds) {
    struct Case {
        int level;
        int lastOpen;
    };
    for (const Case c : {Case{0, 1}, Case{30, 3}, Case{99, 5}, Case{200, 8}}) {
        auto* v = openAt(c.level);
        // Exactly the cells above lastOpen may show a lock: at level 30 cells 1 to 3 are open and
        // 4 to 8 locked.
        for (int f = 1; f <= 8; ++f) EXPECT_EQ(locked(v, f), f > c.lastOpen) << c.level << "/" << f;
    }
    auto* v = openAt(30);
    EXPECT_EQ(v->level(), 30);
    EXPECT_EQ(v->selected(), 1) << "the frame in use is selected";
    EXPECT_EQ(text(v, "Text_title"), "点击选择您得头像框");
    // A locked cell can still be selected, which is how the player reads the level it needs. Only
    // the confirmation refuses it, and no request leaves.
    v->onBtnItem(4);
    EXPECT_EQ(text(v, "Text_title"), "50级解锁");
    EXPECT_EQ(v->selected(), 4);
    EXPECT_EQ(v->cell(1)->getColor().r, 255) << "the former selection is drawn normal again";
    EXPECT_LT(v->cell(4)->getColor().r, 255);
    v->onBtnDetermine();
    EXPECT_EQ(lastToast(), "该头像框尚未解锁不能更换！");
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(v->cell(8), nullptr);
    EXPECT_EQ(v->cell(9), nullptr) << "the ninth place of the grid is empty";
}

TEST_F(HeadFrames, ALockedFrameInUseIsNotSelectedAndConfirmingTheSameFrameIsRefused) {
    // Index 5 is cell 6, and level 1 opens only cell 1, so the picker starts with no selection at
    // all.
    auto* locked = openAt(1, 5);
    EXPECT_EQ(locked->selected(), std::nullopt);

    auto* v = openAt(30, 0);
    v->onBtnItem(1);  // the selected cell again changes nothing
    EXPECT_EQ(v->selected(), 1);
    v->onBtnDetermine();
    EXPECT_EQ(lastToast(), "不能更换相同头像框！");
    EXPECT_TRUE(sent.empty());
}

TEST_F(HeadFrames, AChangeKeptByTheServerClosesThePickerAndAFailureLeavesItOpen) {
    auto* v = openAt(30, 0);
    std::vector<std::string> heard;
    auto sub = fwtest::tap(fw::kUpdateHeadIdx,
                           [&](const std::string& n, const fw::EventArgs&) { heard.push_back(n); });
    v->onBtnItem(3);
    v->onBtnDetermine();
    v->onBtnDetermine();  // a second confirm while the first is on its way sends nothing
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "person.set_headid");
    // Cell 3 goes out as headid 2.
    EXPECT_EQ(sent[0].request, (Json{{"headid", 2}}));

    // The error reply leaves the kept index at 0 and sends no event. It also ends the wait, so the
    // next confirm with the same selection is sent again.
    sent[0].done(serverError(0xaf));
    EXPECT_EQ(centre().getHeadIdx(), 0);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(lastToast(), fw::cmd::err(0xaf));
    EXPECT_NE(v->getParent(), nullptr);

    v->onBtnDetermine();
    ASSERT_EQ(sent.size(), 2u);
    sent[1].done(withData({{"headid", 2}}));
    EXPECT_EQ(centre().getHeadIdx(), 2);
    // The picture's name counts from 1, so index 2 gives head_da3.
    EXPECT_EQ(centre().getHead(), "common/box/head_da3.png");
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(lastToast(), "更换成功");
    // The picker leaves its parent only after some frames. The fixture's views list still holds
    // it, so v can be read afterwards.
    env.runFor(1);
    EXPECT_EQ(v->getParent(), nullptr) << "closed";
}

TEST_F(HeadFrames, EachLoginAsksForTheKeptFrameAndTakesOnlyAFrameThatExists) {
    centre().reset();  // a login scene's entry
    fw::G::app().notify(fw::kUserLoginData, Json());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "person.get_headid");
    // Index 9 fits none of the eight frames, so the kept index stays 0.
    sent[0].done(withData({{"headid", 9}}));
    EXPECT_EQ(centre().getHeadIdx(), 0);
    fw::G::app().notify(fw::kUserLoginData, Json(true));  // the day's refresh asks nothing
    EXPECT_EQ(sent.size(), 1u);
    fw::G::app().notify(fw::kUserLoginData, Json());
    sent[1].done(withData({{"headid", 4}}));
    EXPECT_EQ(centre().getHeadIdx(), 4);
    centre().reset();
    EXPECT_EQ(centre().getHeadIdx(), 0);
}

}  // namespace
}  // namespace personaltest
