// Restart-side helpers of the tools library: world positions, the edit box over an image and
// the timed web-page task on each platform.
#include "../ads/AdsFixture.h"
#include "app/tools/ClientTools.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

namespace {

using eng::Json;
namespace tools = fw::tools;

// Runs the tools against one fixed task and gathers their answers in results, so number, order and
// value can be checked together. Platform scopes choose which way the task takes, while the
// inherited bridge and clock supply the device's replies and the passing of time.
class ClientTools : public fwtest::AdsFixture {
  protected:
    std::vector<Json> results;
    // The callback holds the fixture's this pointer, so it must not run after the test ends. It
    // appends, so a test with several rounds has to clear results between them.
    tools::PageTaskCallback record() {
        return [this](const Json& r) { results.push_back(r); };
    }
    const Json task{{"WorkUrl", "https://page.test/a"}};
};

TEST_F(ClientTools, WorldPositionsAndTheEditBoxOverItsImage) {
    auto parent = eng::Node::create();
    parent->setPosition({100, 100});
    auto child = eng::Node::create();
    child->setPosition({10, 20});
    // A node without a parent is already in world coordinates. Under the parent at (100, 100) the
    // same child gives 100 + 10 and 100 + 20, hence (110, 120).
    EXPECT_EQ(tools::getWorldPos(*child), eng::Vec2(10, 20));
    parent->addChild(child);
    EXPECT_EQ(tools::getWorldPos(*child), eng::Vec2(110, 120));

    child->setContentSize({200, 40});
    auto box = tools::createEditBox(*child, "姓名");
    // The box becomes a sibling of the image node, not its child, which is why it can take over
    // the child's position unchanged.
    EXPECT_EQ(box->getParent(), parent.get());
    EXPECT_EQ(box->getPosition(), child->getPosition());
    EXPECT_EQ(box->getContentSize().width, 200);
    EXPECT_EQ(box->getMaxLength(), 11);
    EXPECT_EQ(box->getPlaceHolder(), "姓名");
    EXPECT_EQ(child->getOpacity(), 0);
    // Fifteen digits go in and the limit of 11 cuts the tail, so the first eleven remain.
    box->insertText("123456789012345");
    EXPECT_EQ(box->getText(), "12345678901");
}

TEST_F(ClientTools, TheWebPageTaskPaysOnTheDesktopAtOnceAndFailsWithoutATask) {
    tools::interactiveAd(std::nullopt, record());
    tools::interactiveAd(task, record());
    // Both answers arrive inside the calls, as no frame has run: false for the absent task, then 0
    // for the desktop's immediate success.
    EXPECT_EQ(results, (std::vector<Json>{false, 0}));
    const Json page = tools::pageTaskRecord(task);
    EXPECT_EQ(page["webUrl"], "https://page.test/a");
    EXPECT_EQ(page["time"], 60);
}

TEST_F(ClientTools, AndroidAnswersThroughItsCallbackAndIosByItsResultCode) {
    {
        eng::platform::TargetScope android(eng::platform::kAndroid);
        // The handler gets the page record as JSON text in its first argument and replies with the
        // text "0", which must reach the callback as the number 0.
        bridge.onAndroid("interactiveAd", [](const std::vector<Json>& args, const auto& reply) {
            EXPECT_EQ(Json::parse(args.at(0).get<std::string>())["webUrl"], "https://page.test/a");
            reply("0");
            return Json();
        });
        tools::interactiveAd(task, record());
        EXPECT_EQ(results, (std::vector<Json>{0}));
    }
    eng::platform::TargetScope ios(eng::platform::kIPhone);
    // Codes 1 and 7 both end as result 1 and differ only in the toast; code 0 passes through
    // silently.
    for (auto [code, result, toast] :
         std::vector<std::tuple<int, int, const char*>>{{0, 0, nullptr},
                                                        {1, 1, "浏览时长不足，无法获得奖励"},
                                                        {7, 1, "浏览失败,请稍后再试"}}) {
        results.clear();
        tools::interactiveAd(task, record());
        bridge.listenerOf("registerScriptHandler")(Json{{"errCode", code}});
        EXPECT_TRUE(results.empty());  // the result counts 0.3 seconds later
        env.runFor(0.35f);
        EXPECT_EQ(results, (std::vector<Json>{result})) << code;
        if (toast) {
            ASSERT_EQ(bridge.calls().back().method, "showToast") << code;
            EXPECT_EQ(bridge.calls().back().args["str"], toast) << code;
        }
    }
}

}  // namespace
