// The two offer popups: the speed-up offer (wheat or a video) and the single offer (coins,
// a plot, a gift harvest), their variants, checks, videos and the one answer each opener
// hears; and the lobby's routing of both requests with the popup there or missing.
#include "OfferLobby.h"
#include "ScreensFixture.h"
#include "app/lobby/LobbyEvent.h"
#include "app/lobby/popui/OfferEvents.h"
#include "app/lobby/popui/popOneNodeView.h"
#include "app/lobby/popui/upSpeedView.h"
#include "app/manager/AdsEvents.h"
#include "app/manager/PopupRequestEvents.h"
#include "app/manager/TaskDataMgr.h"
#include "app/network/cmd.h"
#include "app/public/Enumerations.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"

namespace {

using eng::Json;
using fwtest::ScreensFixture;

// The answers an opener heard (kept alive by the callbacks: a popup still on the scene when
// the test ends answers as it goes).
struct SpeedAnswers {
    using List = std::vector<std::pair<bool, bool>>;
    // Shared rather than held by value: a popup can outlive the SpeedAnswers of its loop pass, and
    // its late answer then still has a list to land in.
    std::shared_ptr<List> list = std::make_shared<List>();
    const List& heard() const { return *list; }
    // Captures the list and not the struct, so a copied callback stays usable after the struct is
    // gone. Each call appends one (ok, paid) pair, so the list's size is the number of answers and
    // a second answer would show as an extra entry.
    fw::SpeedOfferDone callback() {
        return [l = list](bool ok, bool paid) { l->emplace_back(ok, paid); };
    }
};
// The popup last put into the lobby's popup layer.
fw::ViewBase* topPopup(fw::NewLobbyScene& lobby) {
    // Goes through the whole layer and keeps the last child that is a view, skipping other nodes,
    // so an earlier popup still there does not hide a newer one. Null when the layer holds no
    // view; the pointer does not own the popup.
    fw::ViewBase* top = nullptr;
    for (const auto& c : lobby.nodePopup->getChildren()) {
        if (auto* v = dynamic_cast<fw::ViewBase*>(c.get())) top = v;
    }
    return top;
}

struct OneAnswers {
    using List = std::vector<Json>;  // [ok, cashcoin, redpack]
    std::shared_ptr<List> list = std::make_shared<List>();
    const List& heard() const { return *list; }
    // Packs one answer into one JSON array, so a test compares a whole answer at once: a declined
    // offer is [false, null, null], a paid one for example [true, 30, 500].
    fw::OneNodeDone callback() {
        return [l = list](bool ok, const Json& cash, const Json& red) {
            l->push_back({ok, cash, red});
        };
    }
};

// Opens either popup with its video player replaced. An offer paid by video takes two steps here:
// the click reaches the replaced player, which says at once whether the video played, and the test
// then sends the server's reply itself with report(). Nothing is won before that second step.
class Offers : public ScreensFixture {
  protected:
    void SetUp() override {
        // The fixture's own set-up comes first, since base() is used right after it. Role 11 is
        // then limited to 3 videos a day and role 3 to 5; the crops offer's budget line is checked
        // against that 3.
        ScreensFixture::SetUp();
        base().setLimitAdvConfig(fwtest::storedReply({{"advCfg", {{"11", 3}, {"3", 5}}}}));
        // With this reply for the videos already watched the day starts unspent, so the first
        // crops offer reads 3 left.
        base().setadvWatchNumConfig(fwtest::absentReply());
    }
    // Opens the popup V at its own path with the request and the opener's answer as arguments,
    // then swaps its video player. The swap follows the opening, so it covers the clicks a test
    // makes, not anything the popup might play while it is being made.
    template <class V, class Answer>
    std::shared_ptr<V> offer(const Json& request, Answer answer) {
        auto view = open<V>(V::kPath, fw::EventArgs::of(request, std::move(answer)));
        // Captures the fixture, not the value of `plays`, so a test can change the outcome for a
        // popup that is already open. The outcome is given before the click returns, which lets
        // the tests check the buttons on the next line.
        view->video = [this](const Json& request, std::function<void(bool)> played) {
            asked.push_back(request);
            played(plays);
        };
        return view;
    }
    // The answers are taken by reference but only their callback goes into the popup, so several
    // popups may share one SpeedAnswers.
    std::shared_ptr<fw::upSpeedView> speed(const Json& request, SpeedAnswers& answers) {
        return offer<fw::upSpeedView>(request, answers.callback());
    }
    std::shared_ptr<fw::popOneNodeView> single(const Json& request, OneAnswers& answers) {
        return offer<fw::popOneNodeView>(request, answers.callback());
    }
    // Plays the server's part after a video: the reply goes out to every listener together with
    // the role it belongs to, and each popup has to pick out its own role. The role travels in a
    // shared Json under "uiType".
    static void report(int role, const fw::NetReply& reply) {
        fw::G::app().notify(fw::kWatchGuangGao, reply,
                            std::make_shared<Json>(Json{{"uiType", role}}));
    }
    // A granted reply. The amounts default to zero, so a credit seen after paid() comes from the
    // popup's own figure and not from the reply.
    static fw::NetReply paid(double cashcoin = 0, double redpack = 0) {
        return fwtest::dataReply(
            {{"award", {{"cashcoin", cashcoin}, {"redpack", redpack}, {"savecoin", 0}}}});
    }
    // Gives -1 when the list has no such task. A check of `before + 1` then fails instead of
    // passing by chance: -1 before asks for 0 after, but -1 comes back.
    static int taskCount(int id) {
        for (const fw::DailyTask& t : *mgr<fw::TaskDataMgr>().getTaskCfg()) {
            if (t.id == id) return t.currNum;
        }
        return -1;
    }
    static std::string imageOf(eng::Node* root, const std::string& path) {
        eng::Node* n = root ? root->getChildByPath(path) : nullptr;
        if (auto* i = dynamic_cast<eng::ImageView*>(n)) return i->getTextureFile();
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && s->getTexture()) {
            return s->getTexture()->getName();
        }
        return "<none>";
    }
    // False also when the path leads nowhere or to something that is no widget, so the tests look
    // at the main button in both states.
    static bool enabled(eng::Node* root, const std::string& path) {
        auto* w = root ? dynamic_cast<eng::Widget*>(root->getChildByPath(path)) : nullptr;
        return w && w->isEnabled();
    }
    // The video requests in the order of the clicks. Tests that loop over cases clear it on each
    // pass, so that a size of 1 means one request for that case.
    std::vector<Json> asked;
    // What the replaced player reports for the next click: false stands for a video that did not
    // play, after which no server report is due.
    bool plays = true;
};

// ---- the speed-up offer

TEST_F(Offers, EachSpeedUpVariantShowsItsOfferAndAnswersItsWay) {
    // What a variant shows and how it answers.
    struct Offer {
        const char* title;
        const char* picture;
        const char* message;  // "msg", or "msg_1" when the variant has a lead line
        bool video;
        // Set exactly in the rows where `video` is true; the video branch below dereferences it
        // without a check, so a new video row needs a role.
        std::optional<int> role;
        // The (ok, paid) pair the opener should hear: {true, false} after a video, {false, true}
        // after paying with wheat.
        std::pair<bool, bool> answer;
        // The daily task whose count should rise by one. Left empty for the stoves, where no count
        // is compared.
        std::optional<int> task;
    };
    const Offer animals{"popup/popBox/title_s.png",
                        "popup/popBox/banner_dw.png",
                        "投喂饲料加速所有动物10分钟",
                        false,
                        {},
                        {false, true},
                        5};
    const Offer fish{"popup/popBox/title_s.png",
                     "popup/popBox/banner_yu.png",
                     "投喂鱼饲料加速鱼苗生长10分钟",
                     false,
                     {},
                     {false, true},
                     4};
    // Both index 11 variants carry the same words; `state` changes only their title and banner.
    const char* crops = "土地公公留下的法宝";
    struct Case {
        const char* what;
        Json request;
        Offer offer;
    };
    // Index 1 and 14 are paid with wheat, 11 and 2 with a video. An empty request is expected to
    // act like index 1, and an index without a variant of its own still gets a wheat offer.
    // Neither of these last two names a `needUp`, yet the wheat button has to answer.
    const Case cases[] = {
        {"animals", {{"index", 1}, {"needUp", 2}}, animals},
        {"fish", {{"index", 14}, {"needUp", 2}}, fish},
        {"crops",
         {{"index", 11}},
         {"popup/popBox/title_qtjs.png",
          "popup/popBox/banner_qt.png",
          crops,
          true,
          11,
          {true, false},
          6}},
        {"no land",
         {{"index", 11}, {"state", true}},
         {"popup/popBox/title_tdbz.png",
          "popup/popBox/banner_td.png",
          crops,
          true,
          11,
          {true, false},
          6}},
        {"stoves",
         {{"index", 2}},
         {"popup/popBox/title_zt.png",
          "popup/popBox/banner_zt.png",
          "灶王爷送来的旺火",
          true,
          fw::upSpeedView::kStoveRole,
          {true, false},
          {}}},
        // The fish offer's words and task under the animals' picture.
        {"other",
         {{"index", 9}},
         {"popup/popBox/title_s.png",
          "popup/popBox/banner_dw.png",
          "投喂鱼饲料加速鱼苗生长10分钟",
          false,
          {},
          {false, true},
          4}},
        {"absent", Json(), animals},
    };
    // Enough for the largest cost in the table, 2. Since the opener and not the popup takes the
    // wheat, the same five serve every case and must still be there after each one.
    stock(1001, 5);
    for (const auto& [what, request, c] : cases) {
        SCOPED_TRACE(what);
        asked.clear();
        SpeedAnswers answers;
        auto view = speed(request, answers);
        eng::Node* frame = view->getResourceNode()->getChildByName("bgFrame");
        EXPECT_EQ(imageOf(frame, "title"), c.title);
        EXPECT_EQ(imageOf(frame, "pic"), c.picture);
        // Exactly one of the two message labels may show. The next checks read whichever it is, so
        // a variant with a lead line and one without share the same code.
        const bool lead = shown(frame, "msg_1");
        EXPECT_NE(lead, shown(frame, "msg"));
        EXPECT_EQ(textAt(frame, lead ? "msg_1" : "msg"), c.message);
        EXPECT_EQ(shown(frame, "upBtn"), c.video);
        EXPECT_EQ(shown(frame, "Node_1"), !c.video);
        EXPECT_EQ(view->budgetLine() != nullptr, c.video);

        // The counts are not reset between cases: crops and no land both raise task 6, fish and
        // other task 4, animals and absent task 5. Each case is therefore measured from its own
        // starting count.
        const int before = c.task ? taskCount(*c.task) : 0;
        if (c.video) {
            // The click only plays the video. The answer checked below comes after the report for
            // the same role, so leaving out the report would leave the list empty.
            view->onClickUpspeed();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0]["uiType"], *c.role);
            EXPECT_EQ(asked[0]["types"], 1);
            report(*c.role, paid());
        } else {
            view->onClickUpXiaomai();
            EXPECT_TRUE(asked.empty());
        }
        // Compares the whole list, so an offer that answered twice fails as surely as one that
        // answered wrongly.
        EXPECT_EQ(answers.heard(), (std::vector<std::pair<bool, bool>>{c.answer}));
        if (c.task) {
            EXPECT_EQ(taskCount(*c.task), before + 1);
        }
        EXPECT_EQ(ware().getFoodCount(1001), 5) << "the popup takes no wheat itself";
    }
}

TEST_F(Offers, TheCropsOfferShowsTheDaysBudgetAndStopsWhenItIsSpent) {
    SpeedAnswers answers;
    auto view = speed({{"index", 11}}, answers);
    ASSERT_NE(view->budgetLine(), nullptr);
    // The first number inside the colour tag is the budget: a limit of 3 less 0 watched.
    EXPECT_EQ(view->budgetLine()->getData(), "今日剩余<color 149,65,48,34>3</color>次");

    // Counts three watched videos straight into the data, 3 - 3 = 0 left, without playing any. A
    // new popup is opened afterwards, so it meets the spent budget from its start.
    for (int i = 0; i < 3; ++i) base().addAdvWatchNum(fw::EC_UiType::addSpeed2);
    auto spent = speed({{"index", 11}}, answers);
    spent->onClickUpspeed();
    // The refusal comes before the player is reached, so no request is recorded and the player
    // sees only a toast.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(fwtest::toastTexts().back(), fw::upSpeedView::kNoVideosLeft);

    // A role without a limit always has 999 left.
    auto stoves = speed({{"index", 2}}, answers);
    EXPECT_EQ(stoves->budgetLine()->getData(), "今日剩余<color 149,65,48,34>999</color>次");
    // All three popups share this list and are still open; a refused click is no answer, so the
    // opener has heard nothing yet.
    EXPECT_TRUE(answers.heard().empty());
}

TEST_F(Offers, WheatIsCheckedAgainstTheWarehouseAndAnExactStockIsEnough) {
    // One short of the four the first offer asks for, and exactly the three the second one asks
    // for, so the two offers lie on either side of the limit.
    stock(1001, 3);
    SpeedAnswers answers;
    auto view = speed({{"index", 1}, {"needUp", 4}}, answers);
    ASSERT_NE(view->wheatLine(), nullptr);
    const std::string wheat = "<image 0.8>popup/popBox/main_icon_wheat_s.png</image>";
    // The first number is the cost from `needUp`, the second the warehouse's stock.
    EXPECT_EQ(view->wheatLine()->getData(), "消耗" + wheat + "<color 149,65,48>4</color>,仓库剩余" +
                                                wheat + "<color 149,65,48>3</color>");
    view->onClickUpXiaomai();
    // A refusal for want of wheat shows a toast and nothing more: no answer goes out and the popup
    // keeps its parent, so the user can still close it.
    EXPECT_EQ(fwtest::toastTexts().back(), fw::upSpeedView::kWheatShort);
    EXPECT_TRUE(answers.heard().empty());
    EXPECT_NE(view->getParent(), nullptr);

    // Cost 3 against stock 3: the comparison must let equality through.
    auto exact = speed({{"index", 14}, {"needUp", 3}}, answers);
    exact->onClickUpXiaomai();
    EXPECT_EQ(answers.heard(), (std::vector<std::pair<bool, bool>>{{false, true}}));
}

// Takes one popup through each way a video can fail: not played, refused by the server, and lost
// on the network. After each of them the offer must be usable again without having answered, so
// that the close at the end can give the one answer.
TEST_F(Offers, AVideoThatFailsLeavesTheSpeedUpOfferOpenWithItsButtonsOn) {
    SpeedAnswers answers;
    auto view = speed({{"index", 11}}, answers);
    eng::Node* frame = view->getResourceNode()->getChildByName("bgFrame");
    // The player reports failure at once. No server report will follow, so the popup has to turn
    // its button on again by itself.
    plays = false;
    view->onClickUpspeed();
    EXPECT_TRUE(enabled(frame, "upBtn")) << "no video played";

    plays = true;
    view->onClickUpspeed();
    // Once the video has played, both buttons stay off until the reply for this role comes, so the
    // offer can be neither bought twice nor closed meanwhile.
    EXPECT_FALSE(enabled(frame, "upBtn"));
    EXPECT_FALSE(enabled(frame, "closeBtn"));
    report(fw::EC_UiType::addSpeed, paid());  // another role's report
    EXPECT_FALSE(enabled(frame, "upBtn"));
    // The server's refusal for the right role: its code is turned into the toast's text and the
    // button comes back.
    report(fw::EC_UiType::addSpeed2, fwtest::errorReply(0xab));
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::err(0xab));
    EXPECT_TRUE(enabled(frame, "upBtn"));
    view->onClickUpspeed();
    // The network failure takes another text than the refusal. It needs a fresh click first, as
    // the popup is waiting for a report only after a played video.
    report(fw::EC_UiType::addSpeed2, fwtest::failedReply());
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::socket(0));
    EXPECT_TRUE(answers.heard().empty());

    view->onClickClose();
    // The second close must add nothing: declining also counts as the one answer.
    view->onClickClose();
    EXPECT_EQ(answers.heard(), (std::vector<std::pair<bool, bool>>{{false, false}}));
}

// ---- the single offer

TEST_F(Offers, EachSingleOfferVariantShowsItsTitleAndPlaysItsRole) {
    struct Case {
        const char* what;
        Json request;
        // The number of the one `Node_` that should be visible; the other two must be hidden.
        int node;
        const char* title;
        int role;
    };
    // The variants 1, 2 and 3 play the roles 3, 4 and 5. `coinNum` changes neither title nor role
    // of variant 1, and an empty request falls back to variant 1.
    const Case cases[] = {
        {"free coins", {{"index", 1}}, 1, "popup/popBox/cpbz.png", 3},
        {"coins short", {{"index", 1}, {"coinNum", 15000}}, 1, "popup/popBox/cpbz.png", 3},
        {"a plot", {{"index", 2}, {"landId", 2}}, 2, "popup/popBox/jstd.png", 4},
        {"a gift", {{"index", 3}}, 3, "popup/popBox/lw.png", 5},
        {"absent", Json(), 1, "popup/popBox/cpbz.png", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        OneAnswers answers;
        auto view = single(c.request, answers);
        eng::Node* frame = view->getResourceNode()->getChildByName("bgFrame");
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(shown(frame, "Node_" + std::to_string(i)), i == c.node) << i;
        }
        EXPECT_EQ(imageOf(frame, "title.Sprite_3"), c.title);
        view->onClickWatch();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["uiType"], c.role);
        // Amounts unlike zero and unlike each other, so the check on the answer shows that both
        // reach the opener, and in the right order.
        report(c.role, paid(30, 500));
        EXPECT_EQ(answers.heard(), (std::vector<Json>{{true, 30, 500}}));
    }
}

TEST_F(Offers, ThePlotOfferSpeaksOfTheLockedArea) {
    OneAnswers answers;
    auto view = single({{"index", 2}, {"landId", 3}}, answers);
    eng::Node* node = view->variantNode();
    EXPECT_EQ(imageOf(node, "pic"), "popup/popBox/js.png");
    EXPECT_EQ(textAt(node, "Text_1"), "该区域未被解锁，是否看视频");
    EXPECT_EQ(textAt(node, "Text_1_0"), "领取奖励并解锁新区域?");
    view->onClickClose();
    // Closing declines: the opener gets false with two nulls instead of amounts of zero.
    EXPECT_EQ(answers.heard(), (std::vector<Json>{{false, nullptr, nullptr}}));
}

TEST_F(Offers, TheCoinsShortOfferShowsTheCostAndTheShortfall) {
    // Fixes the balance so the shortfall can be foretold: 15000 - 9000 = 6000.
    base().goldCoin = 9000;
    const std::string coin = "<image 1>public/icon_coin_small.png</image>";
    struct Case {
        Json request;
        const char* action;
        const char* button;
    };
    // The same cost twice; only `btnState` 2 turns the unlock wording and button into those for an
    // upgrade.
    for (const Case& c :
         {Case{{{"index", 1}, {"coinNum", 15000}}, "立即解锁", "popup/popBox/btn_ljjs_1.png"},
          Case{{{"index", 1}, {"coinNum", 15000}, {"btnState", 2}},
               "立即升级",
               "popup/popBox/btn_ljsj_1.png"}}) {
        SCOPED_TRACE(c.action);
        OneAnswers answers;
        auto view = single(c.request, answers);
        eng::Node* node = view->variantNode();
        ASSERT_NE(view->costLine(), nullptr);
        EXPECT_EQ(view->costLine()->getData(),
                  "消耗" + coin + "<color 149,65,48>15000</color>" + c.action);
        EXPECT_EQ(view->shortLine()->getData(), "还差" + coin + "<color 149,65,48>6000</color>");
        // The two forms of variant 1 exclude each other: with a cost to show there is neither the
        // free coins line nor the fixed coin amount.
        EXPECT_EQ(view->freeLine(), nullptr);
        EXPECT_FALSE(shown(node, "coin"));
        auto* button = dynamic_cast<eng::Button*>(node->getChildByName("watchBtn"));
        EXPECT_EQ(button->getNormalFile(), c.button);
        EXPECT_EQ(button->getPositionY(), 110) << "20 below the layout's place";
    }
}

TEST_F(Offers, FreeCoinsCountTheDaysVideosAndArePaidByThePopupWithoutAnAnswer) {
    // The checks below compare differences from this balance, so they do not depend on what the
    // fixture starts with.
    const double before = base().getGoldCoin();
    // Opened without the helper, because that would always pass a real callback; an empty one is
    // what makes the popup itself pay. Its player is replaced by hand and records nothing in
    // `asked`.
    auto view = open<fw::popOneNodeView>(fw::popOneNodeView::kPath,
                                         fw::EventArgs::of(Json{{"index", 1}}, fw::OneNodeDone{}));
    view->video = [](const Json&, std::function<void(bool)> played) { played(true); };
    EXPECT_EQ(textAt(view->variantNode(), "coin"), "10000");
    ASSERT_NE(view->freeLine(), nullptr);
    EXPECT_EQ(view->freeLine()->getData(), "今日还可免费领取<color 149,65,48,30>10</color>次");
    view->onClickWatch();
    report(fw::EC_UiType::getGoldCoin, paid());
    // The reply's award was zero, so these 10000 are the amount the popup showed on its coin
    // label.
    EXPECT_EQ(base().getGoldCoin() - before, 10000);
    EXPECT_EQ(taskCount(fw::popOneNodeView::kFreeCoinsTask), 1);

    // With an answer to give, the opener pays: the popup credits nothing.
    OneAnswers answers;
    auto withAnswer = single({{"index", 1}, {"coinNum", 500}}, answers);
    withAnswer->onClickWatch();
    report(fw::EC_UiType::getGoldCoin, paid());
    // Still the 10000 of the first video: the second one was granted too, but its opener was told
    // instead.
    EXPECT_EQ(base().getGoldCoin() - before, 10000);
    EXPECT_EQ(answers.heard().size(), 1u);

    // The day's ten are spent: no video.
    for (int i = 1; i < 10; ++i) mgr<fw::TaskDataMgr>().addTaskNum(2);
    // The first free video counted one and the loop adds nine, 1 + 9 = 10. The list is cleared
    // because the offer with an answer has left its own request there.
    asked.clear();
    // This opener does have an answer to give, so the day's limit is seen to hold for it as well.
    auto spent = single({{"index", 1}}, answers);
    spent->onClickWatch();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(fwtest::toastTexts().back(), fw::popOneNodeView::kFreeCoinsSpent);
}

TEST_F(Offers, ARefusedSingleOfferVideoAnswersNothingAndGoesOn) {
    OneAnswers answers;
    auto view = single({{"index", 3}}, answers);
    eng::Node* node = view->variantNode();
    view->onClickWatch();
    EXPECT_FALSE(enabled(node, "watchBtn"));
    // A refusal shows its toast and gives the button back, but it is not an answer: the opener
    // goes on waiting until the popup is gone.
    report(fw::EC_UiType::plantGift, fwtest::errorReply(0xaa));
    EXPECT_EQ(fwtest::toastTexts().back(), fw::cmd::err(0xaa));
    EXPECT_TRUE(enabled(node, "watchBtn"));
    EXPECT_TRUE(answers.heard().empty());
    // Taken away without its buttons: the opener hears "declined" once.
    view->removeFromParent();
    // Drops the test's own reference after the scene's, so the popup is not kept alive by this
    // variable when the answer is checked. `node` belongs to the popup and must not be used from
    // here on.
    view.reset();
    EXPECT_EQ(answers.heard(), (std::vector<Json>{{false, nullptr, nullptr}}));
}

// ---- the lobby's routing: every opener's request, with the popup missing and present

TEST_F(Offers, TheLobbyAnswersEveryFarmRequestWithThePopupOrDeclined) {
    fwtest::OfferLobby lobby(*scene);
    // The cast is unchecked and relies on the helper having made its view from NewLobbyScene's
    // path.
    auto* lobbyScene = static_cast<fw::NewLobbyScene*>(lobby.lobby.get());
    // The forms of the speed-up request: animals, fish, crops, no land and stoves, each with the
    // fields its variant reads.
    const Json speedRequests[] = {{{"index", 1}, {"needUp", 1}},
                                  {{"index", 14}, {"needUp", 2}},
                                  {{"index", 11}},
                                  {{"index", 11}, {"state", true}},
                                  {{"index", 2}}};
    for (const Json& r : speedRequests) {
        SCOPED_TRACE(r.dump());
        // With no factory the lobby gets no popup to pass the callback to, so it has to decline in
        // the popup's place; otherwise the opener would wait for ever. restore() must come before
        // the second request, or that one would be declined too.
        lobby.cannotMake(fw::LobbyEvent::kUpSpeed);
        SpeedAnswers missing;
        fw::G::app().notify(fw::kOpenAllupSpeed, r, missing.callback());
        EXPECT_EQ(missing.heard(), (std::vector<std::pair<bool, bool>>{{false, false}}));
        lobby.restore(fw::LobbyEvent::kUpSpeed);
        SpeedAnswers present;
        fw::G::app().notify(fw::kOpenAllupSpeed, r, present.callback());
        // The cast also checks that the right kind of popup came up: another view on top gives
        // null and stops the test.
        auto* view = dynamic_cast<fw::upSpeedView*>(topPopup(*lobbyScene));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->index(), r["index"].get<int>());
        // Being opened is not yet an answer; the one that follows comes from the close button.
        EXPECT_TRUE(present.heard().empty());
        view->onClickClose();
        EXPECT_EQ(present.heard(), (std::vector<std::pair<bool, bool>>{{false, false}}));
    }
    // The same two passes for the single offer: coins short for an unlock and for an upgrade, a
    // plot, and a gift.
    const Json oneRequests[] = {{{"index", 1}, {"coinNum", 5000}},
                                {{"index", 1}, {"coinNum", 2000}, {"btnState", 2}},
                                {{"index", 2}, {"landId", 2}},
                                {{"index", 3}}};
    for (const Json& r : oneRequests) {
        SCOPED_TRACE(r.dump());
        lobby.cannotMake(fw::LobbyEvent::kOneNode);
        OneAnswers missing;
        fw::G::app().notify(fw::kOpenOneNodeView, r, missing.callback());
        EXPECT_EQ(missing.heard(), (std::vector<Json>{{false, nullptr, nullptr}}));
        lobby.restore(fw::LobbyEvent::kOneNode);
        OneAnswers present;
        fw::G::app().notify(fw::kOpenOneNodeView, r, present.callback());
        auto* view = dynamic_cast<fw::popOneNodeView*>(topPopup(*lobbyScene));
        ASSERT_NE(view, nullptr);
        // The variant read back from the popup proves that the lobby passed the request on and did
        // not open a default one.
        EXPECT_EQ(view->offer().variant, r["index"].get<int>());
        view->onClickClose();
        EXPECT_EQ(present.heard(), (std::vector<Json>{{false, nullptr, nullptr}}));
    }
    // The coin counter asks with no answer: the popup opens all the same.
    lobbyScene->callEventFunc("onGoldCoin");
    auto* coins = dynamic_cast<fw::popOneNodeView*>(topPopup(*lobbyScene));
    ASSERT_NE(coins, nullptr);
    // No cost was asked for, so the popup must be in its free coins form, the one that pays by
    // itself.
    EXPECT_TRUE(coins->offer().freeCoins());
}

}  // namespace
