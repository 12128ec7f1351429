/*
 * Checks that JSON layouts turn into node trees with the right properties, placement, nested
 * timelines and screen fit, and that bad input ends in a LayoutError with a useful message. Tests
 * either write a .json file and load it under its .csb name, or pass the text straight to
 * createNodeFromText. Refusals cover wrong types and values, unknown kinds, self-inclusion and
 * excessive depth.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScreenFit.h"
#include "engine/ui/Text.h"

namespace {

using eng::LayoutError;
using eng::LayoutLoader;
using eng::Size;
using eng::Vec2;

class Loader : public uitest::UiTest {
  protected:
    // Returns the message of a refused layout, or an empty string if it loads, in which case a
    // search for the expected words fails. Exceptions of another type are not caught and fail the
    // test.
    std::string errorOf(const std::string& text) {
        try {
            LayoutLoader::createNodeFromText(text, "t.csb");
        } catch (const LayoutError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(Loader, ALayoutNameIsReadFromItsJsonFile) {
    EXPECT_EQ(LayoutLoader::fileFor("main/LobbyScene.csb"), "main/LobbyScene.json");
    write("main/LobbyScene.json", R"({"root": {"kind": "Node", "name": "lobby"}})");
    EXPECT_TRUE(LayoutLoader::exists("main/LobbyScene.csb"));
    EXPECT_EQ(LayoutLoader::createNode("main/LobbyScene.csb")->getName(), "lobby");
    try {
        LayoutLoader::createNode("main/Nothing.csb");
        FAIL() << "a missing layout loaded";
    } catch (const LayoutError& e) {
        // The message quotes the .csb name the caller asked for, not the .json file looked up in
        // its place.
        EXPECT_STREQ(e.what(), "File does not found = main/Nothing.csb");
    }
}

TEST_F(Loader, WidgetsComeWithTheirPropertiesCallbacksAndPlacement) {
    write("ui/dlg.json", R"({
      "size": [600, 400],
      "root": {"kind": "Panel", "name": "bg", "backgroundColorType": "solid", "backgroundColor": [10, 20, 30],
        "children": [
          {"kind": "Button", "name": "btnOk", "tag": -1, "normal": "ui/ok.png", "ignoreSize": false,
           "size": [120, 50], "callbackName": "onOk", "callbackType": "Click",
           "layout": {"horizontal": "right", "right": 20, "vertical": "bottom", "bottom": 10}},
          {"kind": "Text", "name": "title", "text": "提示", "fontSize": 30, "position": [300, 350],
           "textColor": [255, 255, 0]},
          {"kind": "ListView", "name": "list", "size": [200, 100], "itemsMargin": 5,
           "children": [{"kind": "Node", "size": [200, 60]}, {"kind": "Node", "size": [200, 60]}]}
        ]}})");
    std::vector<std::string> seen;
    auto root = LayoutLoader::createNode("ui/dlg.csb", [&](eng::Node& n) {
        // The callback is handed plain nodes, so it filters for widgets that carry a callback
        // name. In this layout that is the button alone.
        if (auto* w = dynamic_cast<eng::Widget*>(&n); w && !w->getCallbackName().empty()) {
            seen.push_back(w->getCallbackName() + "/" + w->getCallbackType());
        }
    });
    EXPECT_EQ(seen, std::vector<std::string>{"onOk/Click"});
    EXPECT_EQ(root->getContentSize(), (Size{600, 400}));

    auto* ok = root->getChildByName<eng::Button>("btnOk");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTag(), -1);
    EXPECT_EQ(ok->getContentSize(),
              (Size{120, 50}));  // the image is missing: the layout's size stays
    // The margins run from the parent's edges to the button's, while the position is its centre: x
    // = 600 - 20 - 120 / 2 = 520 and y = 10 + 50 / 2 = 35.
    EXPECT_EQ(ok->getPosition(), (Vec2{520, 35}));

    root->setContentSize({800, 400});  // the placement follows the parent
    // With the parent 200 wider, the right margin of 20 still holds, so x moves from 520 to 720; y
    // hangs on the bottom edge and stays.
    EXPECT_EQ(ok->getPosition(), (Vec2{720, 35}));

    auto* title = root->getChildByName<eng::Text>("title");
    EXPECT_EQ(title->getString(), "提示");
    EXPECT_EQ(title->getTextColor(), (eng::Color4B{255, 255, 0, 255}));
    auto* list = root->getChildByName<eng::ListView>("list");
    EXPECT_EQ(list->getItemCount(), 2u);
    // Two items of 60 with one margin of 5 between them make 125, more than the list's own height
    // of 100.
    EXPECT_EQ(list->getInnerContainerSize(), (Size{200, 125}));
}

TEST_F(Loader, NestedLayoutsBringTheirOwnTimeline) {
    write("anim/coin.json", R"({"root": {"kind": "Sprite", "name": "coin", "image": "ui/coin.png"},
      "timeline": {"duration": 30, "animations": [{"name": "spin", "start": 0, "end": 30}],
                   "tracks": [{"node": "", "property": "rotation", "frames": [{"frame": 0, "value": 0},
                                                                                {"frame": 30, "value": 90}]}]}})");
    write("ui/outer.json", R"({"root": {"children": [
        {"kind": "ProjectNode", "file": "anim/coin.csb", "name": "coinA", "position": [10, 20], "play": "spin"}]}})");
    auto root = LayoutLoader::createNode("ui/outer.csb");
    // The nested timeline is started by the "play" key in the outer layout, and the tree has to be
    // in the running scene for the frames below to advance it.
    scene->addChild(root);
    // The including entry's name and position apply to the nested root: it is found as "coinA",
    // not as the "coin" of its own file.
    eng::Node* coin = root->getChildByName("coinA");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getPosition(), (Vec2{10, 20}));
    ASSERT_NE(eng::Timeline::of(*coin), nullptr);
    env.runFor(0.25f);
    // 0.25 seconds is halfway through the 30 frames, so the rotation is halfway from 0 to 90.
    EXPECT_FLOAT_EQ(coin->getRotation(), 45.f);
}

TEST_F(Loader, ALayoutThatIncludesItselfIsRefused) {
    // The file names itself as a child; without a check, loading it would recurse without end.
    write("ui/loop.json",
          R"({"root": {"children": [{"kind": "ProjectNode", "file": "ui/loop.csb"}]}})");
    EXPECT_THROW(LayoutLoader::createNode("ui/loop.csb"), LayoutError);
}

TEST_F(Loader, MalformedLayoutsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each row holds a single fault and only a telling fragment of the message, so the wording
    // around it may change. A dot in a name is refused because getChildByPath splits paths at
    // dots. 1e30 fits in a float, so the range check has to be a limit of the loader's own.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"timeline": {}})", "has no root"},
        {R"({"root": {"kind": "Gadget"}})", "unknown kind \"Gadget\""},
        {R"({"root": {"position": [1]}})", "position must be a list of 2 numbers"},
        {R"({"root": {"size": [-1, 5]}})", "size must not be negative"},
        {R"({"root": {"name": "a.b"}})", "must not hold a dot"},
        {R"({"root": {"kind": "Button", "enabled": "yes"}})", "enabled must be true or false"},
        {R"({"root": {"position": [1e30, 0]}})", "position is out of range"},
        {R"({"root": {"children": [3]}})", "children must be objects"},
        {R"({"root": {"kind": "Text", "hAlign": "middle"}})", "hAlign has an unknown value"},
    };
    for (const auto& c : cases)
        EXPECT_NE(errorOf(c.text).find(c.says), std::string::npos) << c.text;
}

TEST_F(Loader, DeepNestingIsRefusedInsteadOfOverflowing) {
    std::string text = R"({"root": )";
    // Opens 100 levels and closes them again below, so the text is well-formed JSON and its depth
    // is the only ground for refusal.
    for (int i = 0; i < 100; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < 100; ++i) text += "]}";
    text += "}";
    EXPECT_NE(errorOf(text).find("nested too deeply"), std::string::npos);
}

}  // namespace

// Runs without the fixture, as the layouts come from text and no scene is needed. A layout without
// the key yields nullopt and not some default fit, so callers can tell "not stated" from a choice.
TEST(LayoutLoaderScreen, TheScreenKeyNamesHowTheRootSitsOnTheWindow) {
    auto fill = eng::LayoutLoader::createNodeFromText(
        R"({"screen": "fill", "root": {"kind": "Node"}})", "fill");
    EXPECT_EQ(eng::getScreenFit(*fill), eng::ScreenFit::Fill);
    auto part = eng::LayoutLoader::createNodeFromText(R"({"root": {"kind": "Node"}})", "part");
    EXPECT_EQ(eng::getScreenFit(*part), std::nullopt);
    // An unknown value is refused, not treated like a missing key.
    EXPECT_THROW(eng::LayoutLoader::createNodeFromText(
                     R"({"screen": "sideways", "root": {"kind": "Node"}})", "bad"),
                 eng::LayoutError);
}
