// The manor's information popups and the invitation poster.
#include "ManorFixture.h"
#include "app/lobby/popui/InviteFriendLayer.h"
#include "app/manor/LandHead.h"
#include "app/manor/ManorScreenEvents.h"
#include "app/manor/popup/InvitationCode.h"
#include "app/manor/popup/MoreUser.h"
#include "app/manor/popup/RecruitHelp.h"
#include "app/manor/popup/ResearchRecord.h"
#include "app/manor/popup/personalInfo.h"
#include "app/tools/NodeTools.h"
#include "engine/ui/TableView.h"

namespace manortest {
namespace {

using fw::LandHead;

class ManorPopups : public ManorFixture {
  protected:
    // The heads of the list's cells, by their popup index.
    static std::map<int, LandHead*> heads(eng::Node& under) {
        // Walks the whole tree under the node. A hidden head is left out, so places in a row
        // without an apprentice do not count, and the key is the index stored on the head's skill
        // button.
        std::map<int, LandHead*> out;
        for (const auto& c : under.getChildren()) {
            if (LandHead* h = LandHead::of(*c); h && c->isVisible()) {
                out[h->widget("nodeSkill.actionNode.btnSkill")
                        ->prop<LandHead::SkillTag>(LandHead::kTag)
                        ->index] = h;
            }
            for (const auto& [i, h] : heads(*c)) out[i] = h;
        }
        return out;
    }
    static int lines(eng::Node& under) {
        int n = 0;
        // A node named "line" counts as one and is not searched further; any other node adds what
        // lies below it.
        for (const auto& c : under.getChildren()) n += c->getName() == "line" ? 1 : lines(*c);
        return n;
    }
    static Json people(int from, int to) {
        Json list = Json::array();
        // Only uid 4 has something to collect, 600 units. A range with `to` below `from`, such as
        // people(1, 0), gives an empty array.
        for (int uid = from; uid <= to; ++uid) list.push_back(apprentice(uid, uid == 4 ? 600 : 0));
        return list;
    }
};

TEST_F(ManorPopups, MoreApprenticesShowsTheListAfterThePlotsInRowsOfThree) {
    // `lowLevs` is the total the server reports and `loaded` the number of records in its list;
    // the other fields are what the popup should then show.
    struct Case {
        int lowLevs;
        int loaded;
        std::string count;
        std::size_t rows;
        bool hint;
    };
    // Three apprentices stand on the plots, so a total of 4 reads "1人" and a total of 2 stops at
    // "0人". Once records are loaded the table has one row more than its heads need: none beyond
    // the plots gives 1 row, one gives 2. With nothing loaded there are no rows at all.
    for (const Case& c :
         {Case{2, 0, "0人", 0, true}, Case{2, 2, "0人", 1, true}, Case{4, 4, "1人", 2, false}}) {
        // Each round needs a base request of its own to answer, so the clock moves well past the
        // previous one.
        env.clock().advance(10);
        loadBase(c.lowLevs, 0, people(1, c.loaded));
        auto* v = open<fw::MoreUser>(fw::MoreUser::kPath, fw::EventArgs::of(std::string("mid")));
        env.runFrames(2);
        EXPECT_EQ(text(v->getResourceNode(), "fontTag"), c.count) << c.loaded;
        EXPECT_EQ(v->rowCount(), c.rows) << c.loaded;
        EXPECT_EQ(shown(v->getResourceNode(), "fontHint"), c.hint) << c.loaded;
        // Each row draws a single line, so the lines found must equal the rows.
        EXPECT_EQ(lines(*v->table()), static_cast<int>(c.rows)) << c.loaded;
        if (c.loaded == 4) {
            const auto shownHeads = heads(*v->table());
            ASSERT_EQ(shownHeads.size(), 1u);
            // Popup indexes start at 1, and index 1 is the fourth record of the full list.
            LandHead* first = shownHeads.at(1);
            // This is today_tec, 100 units; the 600 units of tec would read 0.06.
            EXPECT_EQ(text(first->node(), "headNode.headNodeall.fontContribute"), "0.01元");
            EXPECT_FALSE(shown(first->node(), "Panel_withdraw"));

            // Its bubble collects for the fourth record, through the scene's handler.
            std::vector<std::string> handlers;
            subs.push_back(fw::G::app().on(
                fw::kOnManorSceneEvent,
                [&](const std::string& handler, eng::Widget*) { handlers.push_back(handler); }));
            click(first->widget("nodeSkill.actionNode.btnSkill"));
            EXPECT_EQ(handlers, std::vector<std::string>{"onLandSkillValue"});
            // With the last argument true, index 1 is counted after the three plots and gives uid
            // 4. A plot's own index 1 would give the first record.
            manor().requestGetSkillValueData("mid", 1, true);
            EXPECT_EQ(commands.back().request["draw_id"], 4);
        }
        // Both the scene and `views` hold the popup, so both must let go before the next case
        // opens another.
        v->removeFromParent();
        views.clear();
    }
}

TEST_F(ManorPopups, MoreApprenticesAsksForPagesNearItsEndAndRedrawsWhenOneComes) {
    // Six of twenty are loaded, which leaves three for the popup, a single row of heads.
    loadBase(20, 0, people(1, 6));
    auto* v = open<fw::MoreUser>(fw::MoreUser::kPath);
    env.runFrames(2);  // shorter than its view: the next page at once
    ASSERT_EQ(gotten("getmychilds"), 1);
    answerGet("getmychilds", Json{{"code", 0}, {"data", {{"ChildsList", people(7, 12)}}}});
    env.runFrames(1);
    // Twelve records less the three on the plots leave nine, in three rows plus the extra one.
    EXPECT_EQ(v->popupList().size(), 9u);
    EXPECT_EQ(v->rowCount(), 4u);
    // The list may still want another page after the redraw, but too little time has passed since
    // the last request for one to go out.
    env.clock().advance(0.2);
    env.runFrames(1);
    EXPECT_EQ(gotten("getmychilds"), 0);  // within the manager's throttle
}

TEST_F(ManorPopups, MoreApprenticesStopsAskingOnceAPageBringsNobodyNew) {
    // "17人" beyond the plots: twelve in the first list, a page of eight, then an empty page.
    loadBase(20, 0, people(1, 12));
    auto* v = open<fw::MoreUser>(fw::MoreUser::kPath);
    int asked = 0;
    // Twenty seconds at sixty frames each, long enough for repeated requests to show up if the
    // popup did not stop.
    for (int frame = 0; frame < 20 * 60; ++frame) {
        // A page is answered in the frame after it was asked for, so a waiting reply never hides a
        // further request.
        if (gotten("getmychilds") > 0) {
            answerGet(
                "getmychilds",
                Json{{"code", 0},
                     {"data", {{"ChildsList", asked == 0 ? people(13, 20) : Json::array()}}}});
            ++asked;
        }
        // Set again in each frame, since a redraw after a page can leave the list at another
        // offset.
        v->table()->setContentOffset(v->table()->maxContainerOffset());  // held at its end
        env.clock().advance(1.0 / 60);
        env.runFrames(1);
    }
    // The first page completes the twenty, yet one more request follows: it is the empty page that
    // ends the asking, not the total being reached.
    EXPECT_EQ(asked, 2) << "in twenty seconds of a list scrolled to its end";
    EXPECT_EQ(v->popupList().size(), 17u);
    EXPECT_EQ(text(v->getResourceNode(), "fontTag"), "17人");
}

TEST_F(ManorPopups, RecordsDetailsAndTheInviterWriteTheirFigures) {
    // Days are counted at UTC+8. The first moment is 22:14 there on the 14th; the second is 06:13
    // on the 15th, though still the 14th in UTC, so a UTC date would fail the second check.
    EXPECT_EQ(fw::ResearchRecord::dateText(1'700'000'000 - 8 * 3600 + 60), "2023/11/14");
    EXPECT_EQ(fw::ResearchRecord::dateText(1'700'000'000), "2023/11/15");

    auto* records = open<fw::ResearchRecord>(fw::ResearchRecord::kPath);
    EXPECT_EQ(text(records->getResourceNode(), "fontHint"), "数据刷新中请稍候...");
    answer("manor.tec_info",
           withData(Json{{"count", 1}, {"item", {{{"day", 1'700'000'000}, {"f2", 15000}}}}}));
    // The table builds its cells in the next frame, so the figures can be looked up only after it.
    env.runFrames(1);
    EXPECT_FALSE(shown(records->getResourceNode(), "fontHint"));
    eng::Node* amount = fw::tools::seekChild(records->table(), "fontScientist");
    ASSERT_NE(amount, nullptr);
    // The 15000 units of f2 are written in yuan with two decimals, keeping the last zero.
    EXPECT_EQ(static_cast<eng::Text*>(amount)->getString(), "1.50元");

    fw::ManorApprentice a = *fw::ManorApprentice::fromJson(apprentice(5, 0, 1, 25000));
    a.nick_name = "abcdefghijklmn";
    a.last_tec = 15000;
    auto* info =
        open<fw::personalInfo>(fw::personalInfo::kPath, fw::EventArgs::of(std::string("mid"), a));
    eng::Node* root = info->getResourceNode();
    // The level comes from player_lev, which is 3; lev is 1 here.
    EXPECT_EQ(text(root, "fontLv"), "3");
    EXPECT_EQ(text(root, "fontToday"), "0.01元");
    EXPECT_EQ(text(root, "fontYesterday"), "1.50元");
    // 25000 units of all_tec.
    EXPECT_EQ(text(root, "fontTotal"), "2.50元");
    const std::string name = text(root, "fontName");
    // The fourteen letters are too many for the field. Only the dots and a shorter length are
    // checked, not where the cut falls.
    EXPECT_EQ(name.substr(name.size() - 3), "...");
    EXPECT_LT(name.size(), a.nick_name.size());

    // The inviter is set straight on the manager, so the popup has its data without a request.
    manor().bindUser = Json{{"uid", 9}, {"name", "菜园小主月满"}, {"head", ""}, {"level", 12}};
    auto* inviter = open<fw::InvitationCode>(fw::InvitationCode::kPath);
    EXPECT_EQ(text(inviter->getResourceNode(), "fontLv"), "等级Lv.12");
    EXPECT_EQ(text(inviter->getResourceNode(), "fontName"), "菜园小主月满");
}

TEST_F(ManorPopups, TheRecruitingHelpClosesWithoutAnAdvertAndThenCallsBack) {
    int closed = 0;
    auto* help = open<fw::RecruitHelp>(fw::RecruitHelp::kPath,
                                       fw::EventArgs::of(std::function<void()>([&] { ++closed; })));
    env.runFrames(1);
    auto* close =
        dynamic_cast<eng::Widget*>(fw::tools::seekChild(help->getResourceNode(), "btn_close"));
    ASSERT_NE(close, nullptr);
    help->closeView(close);
    // The button goes dead at once, so a second tap cannot start another closing, while the
    // callback waits until the popup has closed.
    EXPECT_FALSE(close->isTouchEnabled());
    EXPECT_EQ(closed, 0);
    env.runFor(0.5f);
    EXPECT_EQ(closed, 1);
    // The popup has left the scene but can still be asked, because `views` holds it.
    EXPECT_EQ(help->getParent(), nullptr);
}

// The poster asks for its QR code through the base data manager, not the manor's, so that
// manager's links are replaced as well. The QR reply is held for the test, while the image itself
// is delivered at once from a local file.
class Poster : public ManorFixture {
  protected:
    Poster() {
        base().name = "abcdefghijkl";
        base().links().webGet = [this](const std::string& url, fw::links::WebDone done) {
            // Every address asked for is kept, but only the newest callback: opening another
            // poster replaces the one held.
            qrAsks.push_back(url);
            qrReply = std::move(done);
        };
        base().links().cachedImage = [](const std::string&,
                                        std::function<void(bool, const std::string&)> done) {
            done(true, "popup/yaoqinghaoyou/qr_bg.png");
        };
    }
    fw::InviteFriendLayer* openPoster(std::function<void(std::optional<bool>)> done = {}) {
        auto* p = open<fw::InviteFriendLayer>(
            fw::InviteFriendLayer::kPath,
            done ? fw::EventArgs::of(fw::InviteFriendLayer::ShareDone(done)) : fw::EventArgs{});
        env.runFrames(1);
        return p;
    }
    void qrArrives() {
        // Call this after openPoster, since `qrReply` is set only when a poster has asked. The
        // address is not fetched: the cachedImage stub ignores it.
        qrReply(Json{{"code", 0}, {"data", {{"ImgUrl", "http://share.test/qr.png"}}}});
    }
    eng::Widget* button(fw::InviteFriendLayer* p, const char* name) {
        return dynamic_cast<eng::Widget*>(
            p->getResourceNode()->getChildByPath(std::string("Panel_content.") + name));
    }
    std::vector<std::string> qrAsks;
    fw::links::WebDone qrReply;
};

TEST_F(Poster, AShareWaitsForTheQrThenSharesOnceThePosterIsDrawn) {
    fw::G::NetConfig().UseWxNativeShare = true;
    auto* p = openPoster();
    ASSERT_EQ(qrAsks.size(), 1u);
    EXPECT_NE(qrAsks[0].find("getqrcode&userid=77"), std::string::npos);
    const std::string name = text(p->getResourceNode(), "Panel_content.Text_name");
    EXPECT_EQ(name, "abcdefgh...");  // a cut keeps one unit free

    // A tap before the QR code has arrived brings only the notice.
    p->onBtnShare(button(p, "Button_weixin"));
    EXPECT_EQ(lastFade(), "二维码下载中,请稍候");
    qrArrives();
    EXPECT_TRUE(p->qrArrived());

    // The delayed step belongs to the popup: gone within the half second, nothing is shared.
    p->onBtnShare(button(p, "Button_weixin"));
    EXPECT_TRUE(shown(p->getResourceNode(), "Panel_content.Panel_touch"));
    p->removeFromParent();
    // One second is well beyond the half-second delay. The old notice still being the newest toast
    // shows that the delayed step did not run.
    env.runFor(1);
    EXPECT_EQ(lastFade(), "二维码下载中,请稍候");

    // The desktop's native share answers success at once: the popup closes.
    std::vector<std::optional<bool>> answers;
    p = openPoster([&](std::optional<bool> shared) { answers.push_back(shared); });
    qrArrives();
    p->onBtnShare(button(p, "Button_pengyouquan"));
    // Just past the half-second delay, so the share has been answered; the popup itself needs the
    // further second below to finish closing.
    env.runFor(0.6f);
    EXPECT_EQ(lastFade(), "分享成功");
    EXPECT_FALSE(shown(p->getResourceNode(), "Panel_content.Panel_touch"));
    env.runFor(1);
    // Exactly one entry: the callback runs once for the whole share and closing.
    EXPECT_EQ(answers, std::vector<std::optional<bool>>{true});
}

TEST_F(Poster, ShareAnswersCloseOnlyOnSuccessOrANativeObject) {
    std::vector<std::optional<bool>> answers;
    auto* p = openPoster([&](std::optional<bool> shared) { answers.push_back(shared); });
    // The answers are fed in directly, without a tap. A failure is reported as false and the same
    // poster then takes the next answer; an object as result gives no verdict, so the callback
    // gets an empty optional.
    p->shareCallBack(Json{{"result", 0}});
    EXPECT_EQ(lastFade(), "分享失败");
    p->shareCallBack(Json{{"result", {{"native", true}}}});
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{false, std::nullopt}));
}

TEST_F(Poster, WithoutTheNativeShareThePosterGoesToTheAlbumOnce) {
    fw::G::NetConfig().UseWxNativeShare = false;
    auto* p = openPoster();
    qrArrives();
    p->onBtnShare(button(p, "Button_weixin"));
    env.runFor(0.6f);
    EXPECT_EQ(lastFade(), "图片已保存至相册");
    EXPECT_TRUE(p->savedToAlbum());
    // Toasts are counted because a second save would bring the same text, which lastFade could not
    // tell from the first.
    const auto toastsBefore = fwtest::toastTexts().size();
    p->onBtnShare(button(p, "Button_pengyouquan"));
    env.runFor(0.6f);
    // The poster is already in the album, so a tap on the other button neither saves it again nor
    // says so.
    EXPECT_EQ(fwtest::toastTexts().size(), toastsBefore);
    EXPECT_EQ(p->posterFile(), "up/saveInviteImg1.jpg");
}

}  // namespace
}  // namespace manortest
