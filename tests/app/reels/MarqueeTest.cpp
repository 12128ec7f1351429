/*
 * Checks the scrolling message strip, RollWidget, and the bar around it, RollBarWidget. Messages
 * wait in a queue; when a line has room, the strip puts the next one into a pooled item right of
 * its edge and moves it left each frame. It reports 0 for new messages, 1 when the last group
 * starts and 2 when it has run dry, and the bar uses such reports to ask its callback for more.
 * The fixtures build on each other: Marquee supplies the scene and Bar adds a countable refill.
 */
#include <gtest/gtest.h>

#include "G.h"
#include "app/manager/MarqueeData.h"
#include "app/widgets/RollBarWidget.h"
#include "app/widgets/RollWidget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Label.h"
#include "support/TestEnv.h"
#include "support/ThisMachine.h"

namespace {

using eng::Json;
using fw::RollBarWidget;
using fw::RollWidget;

// A head picture's address on this machine (nothing answers there).
std::string headUrl() {
    return fwtest::refusingOrigin() + "/h.png";
}

// Type 1 makes a message urgent; the default of 3 is an ordinary one.
Json msg(const std::string& content, int type = 3) {
    return {{"content", content}, {"msgType", type}, {"time", 0}};
}

// Lists only what still waits; messages already on the strip have left the queue.
std::vector<std::string> contents(const RollWidget& strip) {
    std::vector<std::string> out;
    for (const Json& m : strip.getQueue()) out.push_back(m["content"].get<std::string>());
    return out;
}

// The texts of an item's label.
std::string text(const RollWidget::Item& item) {
    // Joins only the label's text pieces, so markup that was turned into a picture wouldn't show
    // up here.
    std::string t;
    for (const auto& c : item.label->getRoot()->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) t += l->getString();
    return t;
}

TEST(MarqueeQueue, UrgentMessagesGoThreeTimesBehindTheNextOne) {
    using Strings = std::vector<std::string>;
    struct Case {
        std::vector<Json> before, given;
        Strings expected;
    };
    const Json u = msg("U", 1), u1 = msg("U1", 1), u2 = msg("U2", 1);
    // Urgent messages go in behind the first waiting one, three copies each. Of two in one list
    // the later ends up in front, as if each were put in at the same place: A, U1 × 3, B turns
    // into A, U2 × 3, U1 × 3, B. In an empty queue they simply come first. A new urgent list drops
    // the older urgent copies, while an ordinary list is added at the end and leaves them alone.
    const std::vector<Case> cases = {
        {{msg("A"), msg("B")}, {u}, {"A", "U", "U", "U", "B"}},
        {{}, {u}, {"U", "U", "U"}},
        {{msg("A"), msg("B")}, {u1, u2}, {"A", "U2", "U2", "U2", "U1", "U1", "U1", "B"}},
        {{msg("A"), u1, msg("B")}, {u2}, {"A", "U2", "U2", "U2", "B"}},  // U1's copies go
        {{msg("A")}, {msg("B"), msg("C")}, {"A", "B", "C"}},
        {{msg("A"), u1}, {msg("B")}, {"A", "U1", "U1", "U1", "B"}},  // ordinary: U1 stays
    };
    for (const Case& c : cases) {
        auto strip = RollWidget::create(20, 0, {600, 40});
        strip->setMsg(Json(c.before));
        strip->setMsg(Json(c.given));
        EXPECT_EQ(contents(*strip), c.expected);
    }
    auto strip = RollWidget::create(20, 0, {600, 40});
    std::vector<int> states;
    strip->rollStateHandler([&](int s) { states.push_back(s); });
    // Neither an empty list nor a value that isn't a list is reported; only the third call
    // produces the single 0.
    strip->setMsg(Json::array());
    strip->setMsg(Json("not a list"));
    strip->setMsg(Json::array({msg("A")}));
    EXPECT_EQ(states, std::vector<int>{0});
}

class Marquee : public ::testing::Test {
  protected:
    Marquee() {
        fw::G::resetProcessForTests();
        // The bars' layouts and pictures are looked up in the source tree's resources, so the path
        // has to be known before a widget is made.
        env.files().addSearchPath(fwtest::TestEnv::sourceDir() + "/res/");
        env.director().runWithScene(scene);
        env.runFrames(1);
    }
    ~Marquee() override { fw::G::resetProcessForTests(); }

    std::shared_ptr<RollWidget> strip(int sysModel, int lines = 1) {
        auto s = RollWidget::create(20, sysModel, {600, 40}, RollWidget::MultiLine{lines, 10});
        // All strips of a test write to the same list of states.
        s->rollStateHandler([this](int state) { states.push_back(state); });
        scene->addChild(s);
        return s;
    }

    // Gives the item that entered the line last, or null when the line is empty. The line keeps
    // only that item's index in its pool.
    static const RollWidget::Item* lastItem(const RollWidget& s, std::size_t line = 0) {
        const auto& l = s.getLines()[line];
        return l.last ? &l.pool[*l.last] : nullptr;
    }

    fwtest::TestEnv env;
    eng::ScenePtr scene = eng::Scene::create();
    std::vector<int> states;
};

TEST_F(Marquee, ItemsEnterRightOfTheStripAndScrollOut) {
    auto s = strip(0);
    s->setMsg(Json::array({msg("第一条"), msg("第二条"), msg("第三条")}));
    env.runFrames(1);
    const auto* first = lastItem(*s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text(*first), "第一条");
    EXPECT_EQ(first->label->getDefaultColor(), (eng::Color3B{254, 255, 158}));
    const float x0 = first->node->getPositionX();
    EXPECT_GE(x0, 630);  // width + 30, plus 0 to 60 for an empty line
    EXPECT_LE(x0, 690);
    EXPECT_FLOAT_EQ(first->node->getPositionY(), -2);
    EXPECT_EQ(first->width, first->label->getRaleW());
    env.runFrames(1);
    // A single line moves 3 to the left in each frame.
    EXPECT_FLOAT_EQ(first->node->getPositionX(), x0 - 3);

    // The next item waits until the last one's end has come 4 font sizes inside the strip.
    while (s->getQueue().size() == 2) {
        const float end = first->node->getPositionX() + first->width;
        env.runFrames(1);
        if (s->getQueue().size() == 1) {
            // The end was measured before the frame, in which the item moved 3 more. The limit is
            // 600 - 4 × 20 = 520.
            EXPECT_LE(end - 3, 600 - 80 + 0.01);
        }
    }
    const auto* second = lastItem(*s);
    EXPECT_EQ(text(*second), "第二条");
    EXPECT_GE(second->node->getPositionX(), 630);
    EXPECT_LE(second->node->getPositionX(), 630.01);  // the line was not empty: no extra
    EXPECT_EQ(states, (std::vector<int>{0}));

    env.runFor(30);
    // Taking the last message started the last group; all scrolled out: dry.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2}));
    // Items that have scrolled out are hidden and stay in the pool for reuse, so three messages
    // never need more than three.
    for (const auto& item : s->getLines()[0].pool) EXPECT_FALSE(item.node->isVisible());
    EXPECT_LE(s->getLines()[0].pool.size(), 3u);
    EXPECT_FALSE(s->getLines()[0].last.has_value());
}

TEST_F(Marquee, SeveralLinesStandApartAndRunAtTheirOwnSpeeds) {
    auto s = strip(0, 3);
    s->setMsg(Json::array({msg("a"), msg("b"), msg("c"), msg("d")}));
    env.runFrames(1);
    // Height 40 less two gaps of 10, three lines: 20/3 each, the middle line at -2.
    const float step = 40.f / 3 - 20.f / 3 + 10;  // H + gap
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(lastItem(*s, i), nullptr);
        EXPECT_FLOAT_EQ(lastItem(*s, i)->node->getPositionY(),
                        -2 + (1 - static_cast<float>(i)) * step);
        // Each line draws its own speed from within half a unit of the single line's 3.
        EXPECT_GE(s->getLines()[i].speed, 2.5f);
        EXPECT_LE(s->getLines()[i].speed, 3.5f);
    }
    EXPECT_EQ(contents(*s), std::vector<std::string>{"d"});
    EXPECT_EQ(states, (std::vector<int>{0, 1}));  // 1 left after the second: at most 2
}

TEST_F(Marquee, ServerNoticesGoFirstInRedAndModeTwoShowsNothingElse) {
    // The period from 0 to 4e9 seconds surrounds the present, so the notice is in force whenever
    // the test runs.
    fw::MarqueeData::addSystemMsg(Json::array(
        {{{"noticId", 1}, {"tm_strart", 0}, {"tm_end", 4e9}, {"msg", "维护<image>x</image>"}}}));
    auto both = strip(1);
    both->setMsg(Json::array({msg("own")}));
    env.runFrames(1);
    EXPECT_EQ(text(*lastItem(*both)), "维护<image>x</image>");  // plain text, not markup
    EXPECT_EQ(lastItem(*both)->label->getDefaultColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(contents(*both), std::vector<std::string>{"own"});

    // The three strips cover the modes: 1 shows notices before its own messages, 2 shows notices
    // only, and 0 ignores them although the notice is still registered.
    auto only = strip(2);
    only->setMsg(Json::array({msg("own")}));
    env.runFor(20);
    for (const auto& item : only->getLines()[0].pool) EXPECT_NE(text(item), "own");

    auto none = strip(0);
    none->setMsg(Json::array({msg("own")}));
    env.runFrames(1);
    EXPECT_EQ(text(*lastItem(*none)), "own");
}

TEST_F(Marquee, AnAvatarPrefixIsCutAndMovesTheItemOut) {
    auto s = strip(0);
    std::optional<std::string> seen;
    // The handler is told the label's width and the address cut from the text, and what it returns
    // becomes the item's width.
    s->showItemHandler([&](eng::Node&, float width, const std::optional<std::string>& avatar) {
        seen = avatar;
        return width + 5;
    });
    s->setMsg(Json::array({msg("</head>" + headUrl() + "</head>张三提现")}));
    env.runFrames(1);
    const auto* item = lastItem(*s);
    EXPECT_EQ(text(*item), "张三提现");
    EXPECT_EQ(seen, headUrl());
    // An item without an avatar starts at 630 or more, so this one enters at least 120 further
    // out.
    EXPECT_GE(item->node->getPositionX(), 750);
    EXPECT_EQ(item->width, item->label->getRaleW() + 5);
}

class Bar : public Marquee {
  protected:
    std::shared_ptr<RollBarWidget> bar(RollBarWidget::Options o) {
        o.callback = [this](int sysModel) {
            ++refills;
            lastMode = sysModel;
            // The bar is unknown here until create has returned, so a refill asked for before that
            // would be counted but not answered. Later ones are answered inside the call itself.
            if (answer && current) current->setRollBarMessage(*answer);
        };
        auto b = RollBarWidget::create(std::move(o));
        current = b.get();
        return b;
    }

    int refills = 0;
    int lastMode = -1;
    std::optional<Json> answer;
    RollBarWidget* current = nullptr;
};

TEST_F(Bar, ABarWhoseRefillAnswersAtOnceNeverRunsDry) {
    answer = Json::array({msg("x"), msg("y")});
    auto b = bar({});
    ASSERT_NE(b->getStrip(), nullptr);
    EXPECT_EQ(b->getStrip()->getFontSize(), 44 - 6);  // the text area's height less 6
    scene->addChild(b);
    EXPECT_EQ(refills, 1);  // on entering the screen
    EXPECT_EQ(lastMode, 1);
    int dry = 0;
    // Takes the place of the bar's own handler to count dry reports, then passes the request on.
    // State 0 is left out because the refill sets new messages at once, which reports 0 again, and
    // the two would call each other without end.
    b->getStrip()->rollStateHandler([&](int state) {
        dry += state == RollWidget::kDry;
        if (state != 0) b->refill();
    });
    env.runFor(60);
    EXPECT_GT(refills, 3);
    EXPECT_EQ(dry, 0);
}

TEST_F(Bar, AnAutoHidingBarHidesWhenDryAndShowsWithNewLines) {
    RollBarWidget::Options o;
    o.bAutoHide = true;
    auto b = bar(o);
    scene->addChild(b);
    EXPECT_FALSE(b->isVisible());  // nothing to show yet
    b->setRollBarMessage(Json::array({msg("one")}));
    EXPECT_TRUE(b->isVisible());
    env.runFor(30);
    EXPECT_FALSE(b->isVisible());
    // No answer is set in this test, so each refill comes back with nothing. The count must stand
    // still from here, or an empty bar would keep asking.
    const int asked = refills;
    env.runFor(30);  // dry, and the refill brought nothing: no more asking
    EXPECT_EQ(refills, asked);
    // The bar keeps the last list it was given even after the strip has shown it.
    EXPECT_EQ(b->getMessages(), Json::array({msg("one")}));
}

TEST_F(Bar, KeyedMessagesGetTheRememberedImage) {
    auto b = bar({});
    // The picture is remembered for type 1 and put as markup in front of the text under the given
    // key. The second message below has no such key.
    b->setType(1, "icon/star.png");
    b->setRollBarMessage(Json::array({msg("A"), Json{{"other", 1}}}), "content");
    EXPECT_EQ(b->getStrip()->getQueue()[0]["content"], "<image>icon/star.png</image>A");
    b->setRollBarMessage(Json::array({msg("B")}), " ");  // a blank key does nothing
    EXPECT_EQ(b->getStrip()->getQueue().back()["content"], "B");
    // Type 2 puts no picture in front, even though one is passed.
    b->setType(2, "other.png");
    b->setRollBarMessage(Json::array({msg("C")}), "content");
    EXPECT_EQ(b->getStrip()->getQueue().back()["content"], "C");
    b->setType(1, "again.png");
    // Clearing the type forgets the picture as well, so type 1 without a new one leaves the markup
    // empty.
    b->setType(std::nullopt);
    b->setType(1);
    b->setRollBarMessage(Json::array({msg("D")}), "content");
    EXPECT_EQ(b->getStrip()->getQueue().back()["content"], "<image></image>D");
}

TEST_F(Bar, EveryItemOfTheLinedBarCarriesItsOwnBackground) {
    RollBarWidget::Options o;
    o.uiType = 7;
    o.rollModel = 1;
    o.sysModel = 0;
    o.lineCount = 3;
    o.lineOffsetH = 32;
    o.showSize = eng::Size{700, 1000};
    auto b = bar(o);
    // Natural height 3 × 160 + 2 × 32 = 544; shown 1000 high: everything scaled by 1000/544.
    const float s = 1000.f / 544;
    EXPECT_FLOAT_EQ(b->getItemScale(), s);
    scene->addChild(b);
    // Only the first message carries an avatar, so the same line-up covers items with and without
    // one.
    b->setRollBarMessage(Json::array({msg("</head>" + headUrl() + "</head>李四抽中"), msg("b")}));
    env.runFrames(1);
    const auto* item = lastItem(*b->getStrip());
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->node->getScale(), s);
    auto* copy = item->node->findDescendant("Image_254");
    ASSERT_NE(copy, nullptr);
    const float label = item->label->getRaleW();
    // The background grows with the text: for a label 300 wide it is 700 + 300 - 680 = 320. The
    // item then takes up (320 + 10) × 1000/544, about 607, on the strip.
    EXPECT_FLOAT_EQ(copy->getContentSize().width, 700 + label - 680);
    EXPECT_FLOAT_EQ(item->width, (700 + label - 680 + 10) * s);
    auto* head = copy->getChildByName("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getChildrenCount(), 1u);  // the clipped avatar
    // The copy's text area starts at the item's origin.
    auto* area = copy->getChildByName("Panel_1");
    EXPECT_NEAR(item->node->convertToNodeSpace(area->convertToWorldSpace({0, 75})).x, 0, 0.01);
    EXPECT_EQ(b->getStrip()->getLines().size(), 3u);

    // Reused for a message without an avatar, the item shows none.
    const eng::Node* node = item->node.get();
    // From now on each refill brings messages without an avatar, so the strip keeps running until
    // the first item is used again.
    answer = Json::array({msg("c"), msg("d")});
    b->setRollBarMessage(*answer);
    const RollWidget::Item* again = nullptr;
    for (int frame = 0; frame < 60 * 60 && !again; ++frame) {
        env.runFrames(1);
        // Looks for the remembered node, since reuse keeps the node and changes what it shows. The
        // outer loop gives up after 3600 frames, a minute at 60 a second.
        for (const auto& line : b->getStrip()->getLines())
            for (const auto& i : line.pool)
                if (i.node.get() == node && i.node->isVisible() && !i.avatar) again = &i;
    }
    ASSERT_NE(again, nullptr);
    // The head node from the earlier message is still in the item and has to be hidden, or the old
    // avatar would appear beside the new text.
    EXPECT_FALSE(again->node->findDescendant("head")->isVisible());
}

}  // namespace
