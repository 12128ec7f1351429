// The lobby in the window, as a phone, a wide and a tall window show it: the farm reaches
// every edge of the window, the lobby is whole and binds only its entries, the walking
// characters' speech bubbles stay inside the window and dim with the lobby (as during the
// guide), and the piggy bank's tip holds its texts. A picture of each window is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "G.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/LobbyTools.h"
#include "app/lobby/npc/ChangE.h"
#include "app/lobby/npc/NpcBase.h"
#include "app/manager/TaskDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/scene/Renderer.h"
#include "engine/ui/ScreenFit.h"
#include "gallery/PlaySteps.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"

namespace {

struct Window {
    const char* name;
    int width, height;
};

class LobbyInPlay : public ::testing::TestWithParam<Window> {
  protected:
    LobbyInPlay()
        : stage({.width = GetParam().width, .height = GetParam().height, .window = true}) {}
    void SetUp() override {
        ASSERT_TRUE(stage.ok()) << stage.error();
        ASSERT_TRUE(stage.enterLobby()) << stage.error();
        std::filesystem::create_directories(FW_LOBBY_PLAY_DIR);
        stage.settle(30);
    }
    fw::NewLobbyScene& lobby() { return *stage.lobby(); }
    void shoot(const std::string& what) {
        EXPECT_TRUE(stage.saveScreenshot(std::string(FW_LOBBY_PLAY_DIR) + "/" + GetParam().name +
                                         "-" + what + ".png"));
    }
    // Whether the box lies inside the window (a point of rounding aside).
    static bool inWindow(const eng::Rect& box) {
        const eng::Rect w = eng::visibleWindow();
        return box.getMinX() >= w.getMinX() - 1 && box.getMaxX() <= w.getMaxX() + 1 &&
               box.getMinY() >= w.getMinY() - 1 && box.getMaxY() <= w.getMaxY() + 1;
    }
    static bool inside(const eng::Rect& outer, const eng::Rect& inner) {
        return outer.containsPoint({inner.getMinX(), inner.getMinY()}) &&
               outer.containsPoint({inner.getMaxX(), inner.getMaxY()});
    }

    gallery::Stage stage;
};

TEST_P(LobbyInPlay, TheFarmFillsTheWindowAndTheLobbyIsWholeWithOnlyItsEntries) {
    eng::PixelImage picture;
    ASSERT_TRUE(stage.readScreenshot(picture));
    // The window is cleared black: nothing black may show along its edges.
    int black = 0;
    auto probe = [&](int x, int y) {
        const std::uint8_t* p =
            &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
        black += p[0] < 8 && p[1] < 8 && p[2] < 8;
    };
    for (int x = 0; x < picture.width; x += 4) {
        probe(x, 0);
        probe(x, picture.height - 1);
    }
    for (int y = 0; y < picture.height; y += 4) {
        probe(0, y);
        probe(picture.width - 1, y);
    }
    EXPECT_EQ(black, 0) << "black pixels along the window's edges";
    // And it is the farm's own picture that reaches them, not the sky and grass behind it.
    eng::Rect ground;
    for (const char* part : {"Sprite_bg", "Sprite_bgLeft", "Sprite_bgRight"}) {
        eng::Node* picturePart = lobby().FileNode_bg->getChildByName(part);
        ASSERT_NE(picturePart, nullptr) << part;
        const eng::Rect box = gallery::worldBox(*picturePart);
        ground = ground.size.width > 0 ? ground.unionWith(box) : box;
    }
    EXPECT_TRUE(inside(ground, eng::visibleWindow()))
        << "the farm's picture ends inside the window";
    gallery::expectWhole(lobby(), GetParam().name);
    const std::vector<std::string> names = lobby().getHandlerNames();
    for (const std::string& problem :
         gallery::checkBindings(*lobby().getResourceNode(), {names.begin(), names.end()}))
        ADD_FAILURE() << problem;
    shoot("lobby");
}

TEST_P(LobbyInPlay, SpeechBubblesStayInTheWindowAndDimWithTheLobby) {
    // Dimmed as the guide dims it; the piggy bank holds savings, so its tip shows.
    fw::lobby::setLight(lobby(), fw::lobby::kDim);
    fw::G::MainGame().get<fw::TaskDataMgr>().setJubaopenDate({{"last_save_cash", 35000}});
    fw::G::app().notify(fw::kRefreshPiggyBank);
    const eng::Color3B dim = lobby().getDisplayedColor();
    ASSERT_LT(dim.r, 255);

    std::set<std::string> spoke;
    bool shot = false;
    auto look = [&](const std::string& who, eng::Node* bubble) {
        if (!bubble || !bubble->isVisible()) return;
        spoke.insert(who);
        const auto* text = bubble->getChildByPath("Image.Text");
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(inWindow(gallery::contentBox(*bubble))) << who << "'s bubble leaves the window";
        EXPECT_EQ(text->getDisplayedColor().r, dim.r) << who << "'s bubble is not dimmed";
        if (!shot) shoot("bubble");
        shot = true;
    };
    // The cat and the dog speak every 6 to 10 s, the fairy some 30 s after she comes.
    for (int i = 0; i < 100 && spoke.size() < 3; ++i) {
        stage.settle(30);  // half a second
        for (eng::Node* c : lobby().characters) {
            if (auto* npc = dynamic_cast<fw::NpcBase*>(c))
                look(std::string(npc->getDescription()),
                     npc->isTalking() ? npc->bubble() : nullptr);
            if (auto* fairy = dynamic_cast<fw::ChangE*>(c)) look("the fairy", fairy->speech());
        }
    }
    EXPECT_EQ(spoke.size(), 3u) << "not every character spoke";

    eng::Node* tip = lobby().BtnList.at("main/btn_cqg.csb")->getChildByName("FileNode_tip");
    ASSERT_TRUE(tip && tip->isVisible());
    eng::Node* bubble = tip->getChildByName("Sprite_1");
    EXPECT_TRUE(inWindow(gallery::worldBox(*bubble)));
    for (const char* text : {"Text_title", "Text_1"}) {
        EXPECT_TRUE(
            inside(gallery::worldBox(*bubble), gallery::contentBox(*bubble->getChildByName(text))))
            << text << " runs out of the piggy bank's tip";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LobbyInPlay,
                         ::testing::Values(Window{"phone", 375, 667}, Window{"wide", 1280, 720},
                                           Window{"tall", 720, 1560}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
