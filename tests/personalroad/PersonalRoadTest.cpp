// The personal centre played by mouse in the window against the stand-ins: the lobby's
// user button, the settings (the music slider dragged down), the avatar-frame picker (a
// frame chosen), the contact page, back to the lobby; then a restart, after which the
// settings and the frame are as they were left; and the withdrawal screen's help button
// with the help list. And the daily bonus from the centre's withdraw button: its tiers from
// the web service, a tier's button, its records and its close answer taps; and the
// invitation poster shared from the invite row, whose saved picture is its background down
// to its foot. A picture of every step is kept in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "G.h"
#include "app/language/ToastProbe.h"
#include "app/lobby/LobbyScene.h"
#include "app/lobby/popui/DailyBonus.h"
#include "app/lobby/popui/InviteFriendLayer.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/LocalSettings.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "engine/desktop/ImageFile.h"
#include "engine/platform/NativeBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "gallery/PlaySteps.h"
#include "gallery/Road.h"
#include "gallery/ScreenChecks.h"
#include "gallery/Stage.h"
#include "mvc/AppBase.h"
#include "mvc/ViewBase.h"
#include "standin/game/GameServer.h"
#include "standin/world/World.h"

namespace {

class PersonalRoad : public ::testing::Test {
  protected:
    PersonalRoad() : stage({375, 667, true}), road(stage, FW_PERSONAL_ROAD_DIR) {}

    static eng::Node* part(const std::string& owner, const std::string& path) {
        return gallery::Road::part(gallery::Road::view(owner), path);
    }
    static bool open(const std::string& name) { return gallery::Road::view(name) != nullptr; }
    // A tap on a part of a view, which must take it.
    void tap(const std::string& owner, const std::string& path) {
        gallery::tapThrough(road, part(owner, path), owner + " " + path);
    }
    // The screen settled and its picture kept; the next tap falls in a later second.
    void shoot(const std::string& name) {
        stage.settle(30);
        EXPECT_TRUE(road.shoot(name)) << name;
        stage.runFor(1.05f);
    }
    fw::PersonalCenterDataMgr& centre() const {
        return fw::G::MainGame().get<fw::PersonalCenterDataMgr>();
    }
    void openCentre() {
        eng::Node* user = stage.lobby()->getResourceNode()->getChildByPath("Node_top.Node_user");
        ASSERT_NE(user, nullptr);
        road.tap(*user);
        ASSERT_TRUE(road.reaches([&] { return open("PersonalCenterLayer"); }))
            << "never reached: the personal centre";
    }

    gallery::Stage stage;
    gallery::Road road;
    eng::FakeBridge bridge;
    eng::BridgeScope bridgeScope{bridge};
};

TEST_F(PersonalRoad, FromTheUserButtonThroughSettingsFramesAndHelpAndAfterARestart) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    // A player of level 30, on the server and in the client, may wear the first three frames.
    const auto uid = static_cast<std::uint64_t>(fw::G::BaseDataMgr().uid());
    stage.gameServer().world().transact([&](standin::world::Tx& tx) {
        tx.exec("UPDATE players SET level = ? WHERE uid = ?", 30, uid);
    });
    fw::G::BaseDataMgr().setLevel(30, true);

    openCentre();
    shoot("personal-centre");

    // Settings: the music slider dragged to the left third and let go.
    tap("PersonalCenterLayer", "Image_bg.Panel_set");
    ASSERT_TRUE(road.reaches([&] { return open("SettingLayer"); }))
        << "never reached: the settings";
    shoot("settings");
    auto* slider = dynamic_cast<eng::Slider*>(
        part("SettingLayer", "Image_bg.Panel_music.Image_musicTrack.Slider_music"));
    ASSERT_NE(slider, nullptr);
    const eng::Rect track = gallery::worldBox(*slider);
    road.mouse().drag(gallery::Mouse::middleOf(*slider) + eng::Vec2{track.size.width / 2, 0},
                      {track.getMinX() + track.size.width * 0.3f, track.getMidY()});
    EXPECT_NEAR(slider->getPercent(), 30, 2);
    const int music = slider->getPercent();
    EXPECT_EQ(fw::G::LocalData().getMusicVolume(), music);
    EXPECT_FALSE(fw::G::LocalData().isChanged()) << "written when the thumb was let go";
    shoot("settings-music-down");
    tap("SettingLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("SettingLayer"); }))
        << "never reached: the personal centre again";

    // Frames: the third one chosen and confirmed.
    tap("PersonalCenterLayer", "Image_bg.Image_info.Node_head");
    ASSERT_TRUE(road.reaches([&] { return open("HeadLayer"); }))
        << "never reached: the frame picker";
    auto* list = dynamic_cast<eng::ListView*>(part("HeadLayer", "Image_bg.ListView_head"));
    ASSERT_NE(list, nullptr);
    eng::Node* third = list->getItems().front()->getChildByName("Button_item3");
    ASSERT_NE(third, nullptr);
    road.tap(*third);
    shoot("frames-third-chosen");
    tap("HeadLayer", "Image_bg.Button_determine");
    ASSERT_TRUE(road.reaches([&] { return !open("HeadLayer"); }))
        << "never reached: the frame kept";
    EXPECT_EQ(centre().getHeadIdx(), 2);
    shoot("personal-centre-new-frame");

    // Contact page: on the desktop the chat button tells the player that the chat is the
    // phones' own, and opens nothing.
    tap("PersonalCenterLayer", "Image_bg.Panel_contact");
    ASSERT_TRUE(road.reaches([&] { return open("HelpDetailsLayer"); }))
        << "never reached: the contact page";
    shoot("contact");
    tap("HelpDetailsLayer", "Image_bg.Panel_contact.Button_copy");
    EXPECT_TRUE(road.reaches([] {
        const auto toasts = fwtest::toastTexts();
        return !toasts.empty() && toasts.back() == "只支持android和ios";
    })) << "never told: the chat works on the phones";
    shoot("contact-phones-only");
    EXPECT_TRUE(bridge.opened.empty());
    tap("HelpDetailsLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("HelpDetailsLayer"); }))
        << "never reached: the personal centre again";
    stage.runFor(1.05f);
    tap("PersonalCenterLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("PersonalCenterLayer"); }))
        << "never reached: the lobby";

    // A restart on the same device: the settings file and the server keep what was chosen.
    ASSERT_TRUE(stage.openLoginScene());
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    ASSERT_TRUE(road.reaches([&] { return centre().getHeadIdx() == 2; }))
        << "never reached: the kept frame";
    EXPECT_EQ(fw::G::LocalData().getMusicVolume(), music);
    openCentre();
    shoot("after-restart");
    tap("PersonalCenterLayer", "Image_bg.Panel_set");
    ASSERT_TRUE(road.reaches([&] { return open("SettingLayer"); }))
        << "never reached: the settings";
    slider = dynamic_cast<eng::Slider*>(
        part("SettingLayer", "Image_bg.Panel_music.Image_musicTrack.Slider_music"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), music);
    shoot("settings-after-restart");
    tap("SettingLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("SettingLayer"); }))
        << "never reached: the personal centre";
    tap("PersonalCenterLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("PersonalCenterLayer"); }))
        << "never reached: the lobby";

    // Help: the withdrawal screen's help button, a question, back.
    road.tap(*stage.lobby()->nodeRed);
    ASSERT_TRUE(road.reaches([&] { return open("MyWithdrawLayer"); }))
        << "never reached: the withdrawal screen";
    stage.runFor(1.05f);
    tap("MyWithdrawLayer", "Panel_content.Button_help");
    ASSERT_TRUE(road.reaches([&] { return open("HelpAndFeedbackLayer"); }))
        << "never reached: the help list";
    shoot("help-list");
    auto* questions =
        dynamic_cast<eng::ListView*>(part("HelpAndFeedbackLayer", "Image_bg.ListView_question"));
    ASSERT_NE(questions, nullptr);
    road.tap(*questions->getItems().front());
    ASSERT_TRUE(road.reaches([&] { return open("HelpDetailsLayer"); }))
        << "never reached: an answer";
    shoot("help-answer");
    tap("HelpDetailsLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("HelpDetailsLayer"); }))
        << "never reached: the help list again";
    tap("HelpAndFeedbackLayer", "Image_bg.Button_close");
    ASSERT_TRUE(road.reaches([&] { return !open("HelpAndFeedbackLayer"); }))
        << "never reached: the withdrawal screen";
}

TEST_F(PersonalRoad, TheDailyBonusFromTheWithdrawButtonAnswersItsTiersRecordsAndClose) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    openCentre();
    stage.runFor(1.05f);  // the centre's tap guard
    tap("PersonalCenterLayer", "Image_bg.Panel_money.Button_withdraw");
    ASSERT_TRUE(road.reaches([&] { return open("DailyBonus"); }))
        << "never reached: the daily bonus";
    auto* bonus = dynamic_cast<fw::DailyBonus*>(gallery::Road::view("DailyBonus"));
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(road.reaches([&] { return !bonus->tierRows().empty(); }))
        << "never reached: the tiers from the web service";
    shoot("daily-bonus");
    gallery::expectWhole(*bonus, "daily-bonus");

    // A new player's red coins fill no tier: its button says why.
    eng::Node* tier = bonus->tierRows().front()->getChildByName("btn");
    gallery::tapThrough(road, tier, "the first tier's button");
    ASSERT_TRUE(road.reaches([] { return !fwtest::toastTexts().empty(); }))
        << "never reached: the tier's answer";
    shoot("daily-bonus-tier");

    // The records of red-coin withdrawals, and back.
    stage.runFor(3.6f);  // the toast goes
    tap("DailyBonus", "middle.bonus.record");
    ASSERT_TRUE(road.reaches([&] {
        return bonus->records().popup() != nullptr && bonus->records().popup()->isVisible();
    })) << "never reached: the records";
    shoot("daily-bonus-records");
    eng::Node* closeRecords = bonus->records().popup()->getNode()->getChildByPath("bgbox.close");
    gallery::tapThrough(road, closeRecords, "the records' close button");
    ASSERT_TRUE(road.reaches([&] { return !bonus->records().popup()->isVisible(); }))
        << "never reached: the daily bonus again";

    // Its close leaves the personal centre as it was.
    tap("DailyBonus", "bgbox.close");
    ASSERT_TRUE(road.reaches([&] { return !open("DailyBonus"); }))
        << "never reached: the personal centre";
    EXPECT_TRUE(open("PersonalCenterLayer"));
    shoot("daily-bonus-closed");
}

// The mean colour of the last rows of a picture.
eng::Color4B footColour(const eng::PixelImage& image, int rows) {
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = image.height - rows; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    }
    auto mean = [&](int c) { return static_cast<std::uint8_t>(n ? sum[c] / n : 0); };
    return {mean(0), mean(1), mean(2), 255};
}

TEST_F(PersonalRoad, TheSharedInvitationPosterIsItsBackgroundDownToItsFoot) {
    ASSERT_TRUE(stage.ok()) << stage.error();
    ASSERT_TRUE(stage.enterLobby()) << stage.error();
    openCentre();
    stage.runFor(1.05f);
    tap("PersonalCenterLayer", "Image_bg.Panel_invite");
    ASSERT_TRUE(road.reaches([&] { return open("InviteFriendLayer"); }))
        << "never reached: the invitation poster";
    auto* poster = dynamic_cast<fw::InviteFriendLayer*>(gallery::Road::view("InviteFriendLayer"));
    ASSERT_NE(poster, nullptr);
    ASSERT_TRUE(road.reaches([poster] { return poster->qrArrived(); })) << "no QR code";
    shoot("invitation-poster");
    tap("InviteFriendLayer", "Panel_content.Button_weixin");
    ASSERT_TRUE(road.reaches([poster] { return poster->written(); })) << "no poster written";

    const auto picture = eng::loadImageFile(stage.writable() + poster->posterFile());
    const auto background = eng::loadImageFile(std::string(FW_PACKAGE_ROOT) +
                                               "/res/popup/yaoqinghaoyou/poster_bg1.png");
    ASSERT_TRUE(picture && background);
    ASSERT_EQ(picture->height, background->height) << "the background is the poster's height";
    const eng::Color4B foot = footColour(*picture, 4);
    const eng::Color4B expected = footColour(*background, 4);
    auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    EXPECT_TRUE(near(foot.r, expected.r) && near(foot.g, expected.g) && near(foot.b, expected.b))
        << "the poster's foot is rgb(" << int(foot.r) << "," << int(foot.g) << "," << int(foot.b)
        << "), its background's rgb(" << int(expected.r) << "," << int(expected.g) << ","
        << int(expected.b) << ")";
}

}  // namespace
