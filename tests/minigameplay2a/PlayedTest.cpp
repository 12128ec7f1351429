// Golden eggs, lucky eggs, whack-a-mole and the dividend fruits played in the window against the
// stand-in: each opened from the lobby, looked at while it plays and with its prize shown.
// At each moment the screen is whole (ScreenChecks.h); a picture of it is kept.
#include <gtest/gtest.h>

#include <string>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/CongratulationsView.h"
#include "app/lobby/popui/EggSmashLayer.h"
#include "app/lobby/popui/LimitedTimeBonusLayer.h"
#include "app/lobby/popui/LimitedTimeBonusRecordLayer.h"
#include "app/lobby/popui/LuckSmashEggsRecord.h"
#include "app/lobby/popui/LuckSmashEggsView.h"
#include "app/lobby/popui/MiniGameWhackAMole.h"
#include "engine/ui/Widget.h"
#include "gallery/InPlayTest.h"
#include "gallery/Road.h"
#include "mvc/AppBase.h"

namespace {

// A dotted path of child names from the prize popup down to its button, resolved by Road::part in
// takePrize.
constexpr const char* kPrizeButton = "plank.hongbaobi.Sprite_10.btnOK";

class InPlay : public gallery::InPlayTest {
  protected:
    InPlay() : InPlayTest(FW_PLAY_DIR) {}
    // The view is kept in the fixture so that the raw pointer handed to the test stays good;
    // opening a second view this way replaces the first. The result is null when the popup is of
    // another class, so callers check it.
    template <class V>
    V* open() {
        view_ = stage.lobby()->openPopup(V::kPath);
        return dynamic_cast<V*>(view_.get());
    }
    // The prize popup's button tapped once it takes taps, and the popup gone.
    void takePrize() {
        // Needs the prize popup to be on the screen already: it is looked up once, not waited for,
        // so tests wait for it before they call this.
        auto* prize = popup<fw::CongratulationsView>();
        ASSERT_NE(prize, nullptr);
        auto* ok = dynamic_cast<eng::Widget*>(gallery::Road::part(prize, kPrizeButton));
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(stage.runUntil([ok] { return ok->isTouchEnabled(); }));
        tap(ok, "the prize's button");
        // Looks the popup up afresh each time instead of asking the earlier pointer, which may no
        // longer be valid once the popup closes.
        ASSERT_TRUE(stage.runUntil([] { return popup<fw::CongratulationsView>() == nullptr; }));
    }

    fw::ViewPtr view_;
};

TEST_F(InPlay, TheGoldenEggsSmashOneAndShowEveryPrize) {
    auto* eggs = open<fw::EggSmashLayer>();
    ASSERT_NE(eggs, nullptr);
    // The three smashes are waited for, not read at once, so the egg is not struck before the
    // layer has its count.
    ASSERT_TRUE(stage.runUntil([eggs] { return eggs->smashesLeft() == 3; }));
    stage.runFor(1);
    look(*eggs, "EggSmashLayer_ready");
    // The handler is called directly, so this test covers the smash and its prize but not the
    // button's touch area.
    eggs->onBtnEgg(2);
    stage.runFor(2.2f);
    // The eggs and buttons take no touches while the prize shows: the picture only.
    EXPECT_TRUE(stage.saveScreenshot(std::string(FW_PLAY_DIR) + "/EggSmashLayer_opened.png"));
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::CongratulationsView>() != nullptr; }));
    stage.runFor(1);
    look(*popup<fw::CongratulationsView>(), "EggSmashLayer_prize");
}

TEST_F(InPlay, TheMoleIsHitUntilItsAwardShows) {
    auto* mole = open<fw::MiniGameWhackAMole>();
    ASSERT_NE(mole, nullptr);
    ASSERT_TRUE(mole->configured());
    stage.runFor(1);
    look(*mole, "MiniGameWhackAMole_ready");
    // Three hits with no frame between them, then 0.3 seconds, so that the picture catches the
    // mole while it reacts.
    for (int i = 0; i < 3; ++i) mole->onBtnAttack();
    stage.runFor(0.3f);
    look(*mole, "MiniGameWhackAMole_hit");
    // Stops as soon as the health is gone. The bound of 100 hits, two frames apart, keeps a mole
    // that loses no health from hanging the test; the wait for the prize then fails instead.
    for (int i = 0; i < 100 && mole->curHp() > 0; ++i) {
        mole->onBtnAttack();
        stage.runFrames(2);
    }
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::CongratulationsView>() != nullptr; }));
    stage.runFor(1);
    look(*popup<fw::CongratulationsView>(), "MiniGameWhackAMole_prize");
}

TEST_F(InPlay, TheDividendFruitsGrowAndOneIsClaimed) {
    auto* list = open<fw::LimitedTimeBonusLayer>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(stage.runUntil([list] { return list->rows().size() == 3; }));
    stage.runFor(1.5f);
    look(*list, "LimitedTimeBonusLayer_growing");
    list->onBtnExplain();
    stage.runFor(1);
    // The rules belong to the list view and are no popup of their own, so their node is handed
    // over along with the list.
    look(*list, "LimitedTimeBonusLayer_rules", list->rules()->getNode());
    tap(list->rules()->getNode()->getChildByPath("bg.close"), "the rules' close button");
    // Closing hides the rules and keeps the object, which is why visibility is asked and not
    // whether a popup is gone.
    ASSERT_TRUE(stage.runUntil([list] { return !list->rules()->isVisible(); }));
    stage.runFor(1);
    list->onBtnGet(1);
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::CongratulationsView>() != nullptr; }));
    stage.runFor(1);
    look(*popup<fw::CongratulationsView>(), "LimitedTimeBonusLayer_claimed");
    // The prize is closed before the records are opened, so that they do not come up with it still
    // on the screen.
    takePrize();
    stage.runFor(4);
    list->onBtnRecord();
    auto* record = popup<fw::LimitedTimeBonusRecordLayer>();
    ASSERT_NE(record, nullptr);
    // One claim was made in this test, so exactly one record is expected.
    ASSERT_TRUE(stage.runUntil([record] { return record->held() == 1; }));
    stage.runFor(1);
    look(*record, "LimitedTimeBonusRecordLayer_one");
}

TEST_F(InPlay, TheLuckyEggsOpenOneAfterTheOther) {
    auto* eggs = open<fw::LuckSmashEggsView>();
    ASSERT_NE(eggs, nullptr);
    stage.runFor(2);
    look(*eggs, "LuckSmashEggsView_ready");
    eggs->onSmash();
    // The busy state shows that the smash was taken up; the 3.5 seconds to the picture are counted
    // from there.
    ASSERT_TRUE(stage.runUntil([eggs] { return eggs->busy(); }));
    stage.runFor(3.5f);
    EXPECT_TRUE(stage.saveScreenshot(std::string(FW_PLAY_DIR) + "/LuckSmashEggsView_opened.png"));
    ASSERT_TRUE(stage.runUntil([] { return popup<fw::CongratulationsView>() != nullptr; }));
    stage.runFor(1);
    auto* prize = popup<fw::CongratulationsView>();
    // Which prizes come is left open; the popup must only list at least one.
    EXPECT_FALSE(prize->awards().empty());
    look(*prize, "LuckSmashEggsView_prize");
    takePrize();
    stage.runFor(2);
    eggs->onRecord();
    stage.runFor(1.5f);
    // The picture of the records is taken only if their popup is up by now; the test does not
    // demand it.
    if (auto* record = popup<fw::LuckSmashEggsRecord>()) look(*record, "LuckSmashEggsRecord_rows");
}

}  // namespace
