/*
 * Checks the boxes that end a session, by logging out or by restarting, along with the toast and
 * the delayed call. The boxes are made by free functions that return nothing used here, so the
 * tests reach the open one through MessageBox::current and tap its buttons. What happened is read
 * from shared state: the lobby flag, the client's stop code, the running scene and the current
 * updater. The toast tests swap in a fake native bridge and choose the platform by scope.
 */
#include <string>
#include <vector>

#include "BoxFixture.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/tools/MessageBox.h"
#include "app/tools/UnloginBox.h"
#include "app/update/LaunchUpdater.h"
#include "config/NetConfig.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "mvc/Toast.h"

namespace {

namespace tools = fw::tools;
using fw::MessageBox;

class EndingBoxesTest : public boxtest::BoxFixture {
  protected:
    // Starting in the lobby makes leaving it visible: the flag turns false when OK ends the
    // session and stays true when Cancel is chosen.
    EndingBoxesTest() { fw::G::MainGame().isLobby = true; }
    MessageBox& box() {
        MessageBox* b = MessageBox::current();
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // Covers an opening or closing animation; taps and checks that need a resting box come after
    // it.
    void settle() { env.runFor(0.5f); }
};

TEST_F(EndingBoxesTest, WithoutAStyleOnlyOkLogsOutAndTheStopCodeIsSetAtOnce) {
    tools::UnloginBox("网络状态异常，请重新登录", {}, std::nullopt, 10050);
    EXPECT_EQ(fw::G::NetClient().isStopServer(), 10050);
    MessageBox& b = box();
    EXPECT_EQ(b.text(), "网络状态异常，请重新登录");
    EXPECT_EQ(b.getCancelButton(), nullptr);
    settle();
    // With no Cancel, a tap outside must not serve as a way out, so the same box has to be current
    // afterwards.
    tap({5, 5});
    settle();
    EXPECT_EQ(MessageBox::current(), &b);
    EXPECT_TRUE(fw::G::MainGame().isLobby);

    tapNode(*b.getOkayButton());
    // The change of scene is not awaited by time but by frames, two of them, before the running
    // scene is compared.
    env.runFrames(2);
    EXPECT_FALSE(fw::G::MainGame().isLobby);
    EXPECT_NE(env.director().getRunningScene(), scene.get());  // the login scene
}

TEST_F(EndingBoxesTest, WithOkAndCancelCancelClosesTheBoxAndTheGameGoesOnWithTheCode) {
    tools::UnloginBox("服务器将进行维护", "提示", fw::BtnOkCancel, 10061);
    MessageBox& b = box();
    settle();
    tapNode(*b.getCancelButton());
    settle();
    EXPECT_EQ(MessageBox::current(), nullptr);
    EXPECT_TRUE(fw::G::MainGame().isLobby);
    EXPECT_EQ(env.director().getRunningScene(), scene.get());
    EXPECT_EQ(fw::G::NetClient().isStopServer(), 10061);

    // A box without a code leaves the client's code alone; boxes stack.
    tools::UnloginBox("a");
    tools::RestartBox("b");
    // The box opened last is the current one, so "b" hides "a".
    EXPECT_EQ(MessageBox::current()->text(), "b");
    EXPECT_EQ(fw::G::NetClient().isStopServer(), 10061);
}

TEST_F(EndingBoxesTest, OkOfTheRestartBoxEmptiesTheSceneAndRunsTheRoadAgain) {
    fw::G::NetConfig() = fw::NetConfig::build(
        0, 1, fw::G::NetConfig().settings);  // the LAN choice: straight to login
    tools::RestartBox("请重启客户端更新", {}, std::nullopt, 10051);
    // Kept only for comparison: a restart must produce a different updater, not leave the old one
    // in place.
    fw::Updater* before = fw::LaunchUpdater::current();
    MessageBox& b = box();
    settle();
    tapNode(*b.getOkayButton());
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_FALSE(fw::G::MainGame().isLobby);
    EXPECT_NE(fw::LaunchUpdater::current(), nullptr);
    EXPECT_NE(fw::LaunchUpdater::current(), before);
}

TEST_F(EndingBoxesTest, AToastWithoutInformationAnswersFalseOrDoesNothing) {
    tools::showToast(nullptr);
    std::vector<eng::Json> answers;
    // Null, an empty string and an empty object all count as no information, and each answers
    // false at once without showing a toast.
    for (const eng::Json& empty : {eng::Json(), eng::Json(""), eng::Json::object()}) {
        tools::showToast(empty, [&](const eng::Json& a) { answers.push_back(a); });
    }
    EXPECT_EQ(answers, (std::vector<eng::Json>{false, false, false}));
    EXPECT_EQ(scene->getChildByTag(fw::Toast::kTag), nullptr);
}

TEST_F(EndingBoxesTest, AToastGoesToThePhonesOwnToastOrToTheApplicationsOne) {
    eng::FakeBridge bridge;
    // set returns the bridge it replaces. That one is put back before the assertions, since a
    // failing ASSERT leaves the test early and would leave a pointer to the destroyed local
    // bridge.
    eng::NativeBridge* previous = eng::NativeBridge::set(&bridge);
    std::vector<eng::Json> answers;
    auto answer = [&](const eng::Json& a) { answers.push_back(a); };
    {
        eng::platform::TargetScope android(eng::platform::kAndroid);
        bridge.onAndroid("showToast", [](const std::vector<eng::Json>&,
                                         const eng::NativeBridge::TextCallback& cb) {
            cb("shown");
            return eng::Json();
        });
        tools::showToast("已复制", answer);
        tools::showToast(eng::Json{{"str", "记录"}}, answer);
    }
    {
        eng::platform::TargetScope ios(eng::platform::kIPhone);
        tools::showToast("苹果", answer);
    }
    eng::NativeBridge::set(previous);
    ASSERT_EQ(bridge.calls().size(), 3u);
    EXPECT_EQ(bridge.calls()[0].args, (eng::Json{"已复制"}));
    // On Android an object crosses the bridge as its JSON text, while a plain string goes as it
    // is. On iOS the plain string is wrapped in an object under "str".
    EXPECT_EQ(bridge.calls()[1].args, (eng::Json{eng::Json{{"str", "记录"}}.dump()}));
    EXPECT_EQ(bridge.calls()[2].side, "ios");
    EXPECT_EQ(bridge.calls()[2].args, (eng::Json{{"str", "苹果"}}));
    // Three calls but two answers: only the Android handler was registered to call back.
    EXPECT_EQ(answers, (std::vector<eng::Json>{"shown", "shown"}));

    answers.clear();
    tools::showToast(eng::Json{{"str", "桌面"}}, answer);
    EXPECT_NE(scene->getChildByTag(fw::Toast::kTag), nullptr);
    // The application's own toast answers null when it is over, which falls between 3 and 4
    // seconds after it was shown.
    env.runFor(3.f);
    EXPECT_TRUE(answers.empty());
    env.runFor(1.f);
    EXPECT_EQ(answers, std::vector<eng::Json>{nullptr});
}

TEST_F(EndingBoxesTest, ADelayedRunCallsOnceAfterItsSecondsWithThem) {
    std::vector<float> got;
    tools::delayRun(2.f, [&](float s) { got.push_back(s); });
    // The checks stand on both sides of the 2 seconds, at 1.9 and 2.1, and the long run afterwards
    // shows that the call does not repeat.
    env.runFor(1.9f);
    EXPECT_TRUE(got.empty());
    env.runFor(0.2f);
    EXPECT_EQ(got, std::vector<float>{2.f});
    env.runFor(5.f);
    EXPECT_EQ(got.size(), 1u);
}

}  // namespace
