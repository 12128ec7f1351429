// The animal bag: a strip of the bag's animals the selected land raises, a tap that breeds
// one there, and the events it raises for a farm of lands that listens to them.
#include "ScreensFixture.h"
#include "app/friends/BagDataMgr.h"
#include "app/lobby/popui/BagEvents.h"
#include "app/lobby/popui/BagView.h"
#include "app/manager/GDataMgr.h"
#include "app/manager/GuideDataMgr.h"
#include "app/public/Enumerations.h"
#include "config/NetConfig.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/TableView.h"

namespace {

using eng::Json;
using fw::NewBagView;
using fwtest::ScreensFixture;

constexpr int kAnimals = fw::EC_plantType::animal;
// The one animal left locked by SetUp, so lists and lookups can be checked for leaving it out.
constexpr int kDuck = 202;

class Bag : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        mgr<fw::GDataMgr>()._isGuide = false;  // a player past the new-player guide
        land().setLandData();
        // Every animal may be placed but the duck, which is still to be bought.
        Json animals = Json::array();
        // Built from the configured animals, so each has an entry and the duck's says 0.
        for (const auto* r : plants().getConfigByType(kAnimals)) {
            animals.push_back({{"isUnlock", r->id == kDuck ? 0 : 1}, {"id", r->id}});
        }
        // One list per kind, and the animals are the third.
        base().unlockState = Json::array({Json::array(), Json::array(), animals});
        // Only the events named here are recorded, which lets tests compare the whole sequence
        // exactly.
        listen(fw::kBagShowEffect, fw::kBagHideEffect, fw::kBagBreed, fw::kCloseBagView,
               fw::kHideAllLandSelectEffect, fw::kLandUp);
    }
    std::shared_ptr<NewBagView> bag() {
        auto view = open<NewBagView>(NewBagView::kPath);
        // The strip needs a frame before its cells can be looked up.
        env.runFrames(1);
        return view;
    }
    // Null when the view has no list or the strip has no cell at that index; callers that read the
    // item's children assert first.
    static eng::Node* item(NewBagView& view, std::size_t index) {
        eng::TableViewCell* cell = view.list() ? view.list()->cellAtIndex(index) : nullptr;
        return cell ? cell->getChildByPath("item.Image_item") : nullptr;
    }
    std::vector<std::string> heard() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
};

TEST_F(Bag, TheLandsAreTheSixPlotsOfTheAnimalRowEachOfOneLevel) {
    // The two ends of the valid range; 0 and 7 below lie just outside it and give land id 0.
    for (int idx : {1, 6}) {
        const int id = land().getLandByIdxToId(idx);
        ASSERT_TRUE(land().getLandById(id)) << idx;
        EXPECT_EQ(land().getLandById(id)->level, 1);
        EXPECT_EQ(land().getLandLevel(idx), 1);
        // A land raises every configured animal, the duck included. What is still unbought is left
        // out by the bag, not by the land.
        EXPECT_EQ(land().getFruitAnimalIds(id).size(), plants().getConfigByType(kAnimals).size());
    }
    for (int idx : {0, 7}) {
        EXPECT_EQ(land().getLandByIdxToId(idx), 0) << idx;
        EXPECT_EQ(land().getLandLevel(idx), 0) << idx;
    }
    EXPECT_FALSE(land().getLandById(0));
    EXPECT_TRUE(land().getFruitAnimalIds(12345).empty());
    EXPECT_FALSE(land().checkSelectLandNextByLevel());
    EXPECT_FALSE(mgr<fw::BagDataMgr>().getGoodsConfigByCid(kDuck)) << "not bought";
    EXPECT_EQ(mgr<fw::BagDataMgr>().getGoodsConfigByCid(203)->name, "花猪");
}

TEST_F(Bag, ListsThePlaceableAnimalsLargestKindFirstWithTheirLandAndReward) {
    auto view = bag();
    std::vector<int> kinds;
    for (const auto& row : view->rows()) kinds.push_back(row.cid);
    // Sorted by id downwards, with 202 missing.
    EXPECT_EQ(kinds, (std::vector<int>{205, 204, 203, 201})) << "the duck is not yet bought";

    eng::Node* first = item(*view, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textAt(first, "Text_name"), "山羊");
    EXPECT_EQ(textAt(first, "Text_landLv_des"), "1级养殖区可养");
    EXPECT_EQ(textAt(first, "Text_des_value"),
              std::to_string(plants().getConfigById(kAnimals, 205)->redbag) + "红包币");
    EXPECT_TRUE(shown(first, "Text_des_value"));
    // The guide points at the second item of the strip, index 1, and not at the first.
    EXPECT_EQ(mgr<fw::GuideDataMgr>().getStepWidget(NewBagView::kGuideKey).get(), item(*view, 1));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "showEffect");
    // The argument is the selected land, which is 1 when no test chose another.
    EXPECT_EQ(events.front().args, Json::array({1}));
    EXPECT_TRUE(shown(view->getResourceNode(), "Button_upLevel"));

    // Set before the second bag opens, as its items are filled from it. The flag is global, so it
    // is put back for the tests that follow.
    fw::G::NetConfig().AppStoreReview = true;
    auto review = bag();
    EXPECT_FALSE(shown(item(*review, 0), "Text_des_value")) << "no reward in store review";
    fw::G::NetConfig().AppStoreReview = false;
}

TEST_F(Bag, ATapBreedsOnTheSelectedFreeLandAndAnotherFindsItTaken) {
    // Chosen before the bag opens; the breeding and the hide event both use this land.
    land().setSelectLandIdx(2);
    auto view = bag();
    tap(item(*view, 0));
    EXPECT_FALSE(land().getLandEmpty(kAnimals, 2));
    EXPECT_EQ(land().getLandToPlantId(kAnimals, 2), 205);
    // The animal starts with its full growth time.
    EXPECT_DOUBLE_EQ(land().getPlantCD(kAnimals, 2), plants().getTime(kAnimals, 205));
    EXPECT_TRUE(land().getLandEmpty(kAnimals, 1)) << "only the selected land";
    EXPECT_FALSE(shown(view->getResourceNode(), "Button_upLevel"));
    // Outside a guide the bag writes the land data itself and raises no "breed" event.
    EXPECT_EQ(heard(), (std::vector<std::string>{"showEffect", "hideEffect"}));
    EXPECT_EQ(events.back().args, Json::array({2}));

    // Land 2 now holds the 205, so the 204 is refused with a toast.
    tap(item(*view, 1));
    const auto toasts = fwtest::toastTexts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), NewBagView::kNoLandText);
    EXPECT_EQ(land().getLandToPlantId(kAnimals, 2), 205) << "nothing bred over it";
}

TEST_F(Bag, DuringAGuideTheAnimalIsPutOnTheLandAndTheBagLetGo) {
    // This flag belongs to the base manager and is not the _isGuide that SetUp clears.
    base().isGuide = true;
    auto view = bag();
    tap(item(*view, 2));  // the pig
    // The guide path stores the kind less 100, so the pig is kept as 103, while its countdown and
    // the "breed" event go by the full 203.
    EXPECT_EQ(land().getLandToPlantId(kAnimals, 1), 203 - 100);
    EXPECT_DOUBLE_EQ(land().getPlantCD(kAnimals, 1), pen().getTotalTime(203));
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"showEffect", "hideEffect", "breed", "closeBagView"}));
    // The third event is "breed", with the land first and the animal second.
    EXPECT_EQ(events[2].args, Json::array({1, 203}));
    base().isGuide = false;
}

TEST_F(Bag, ItRestsOnTheWindowsFootAndItsButtonsSayWhatTheyDo) {
    auto view = bag();
    // Called by hand to start the slide; the run below lasts a little longer than the slide
    // itself.
    view->onEnterTransitionFinish();
    env.runFor(NewBagView::kSlideSeconds + 0.05f);
    eng::Node* strip = view->getResourceNode();
    // The strip's lower left corner in world coordinates, which must meet the bottom of the
    // visible window within half a unit.
    const eng::Vec2 foot = strip->convertToWorldSpace({0, 0});
    EXPECT_NEAR(foot.y, eng::visibleWindow().getMinY(), 0.5f) << "the strip stands on the foot";

    view->onUpLevel();
    view->onClose();
    // Closing by the button clears the land highlights; "closeBagView" is raised only on the guide
    // path.
    EXPECT_EQ(heard(),
              (std::vector<std::string>{"showEffect", "landUp", "hideAllLandSelectEffect"}));
}

}  // namespace
