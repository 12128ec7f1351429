// A test that plays the client in the window from the lobby, against the stand-ins in this
// process: the lobby entered before each case, the views the games open among the lobby's
// popups, and a look at the screen (whole, and its picture kept in the test's folder).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gallery/Mouse.h"
#include "gallery/PlaySteps.h"
#include "gallery/Stage.h"
#include "support/NodeSearch.h"

namespace gallery {

class InPlayTest : public ::testing::Test {
  protected:
    // Pictures go to `folder` as "<name>.png".
    explicit InPlayTest(std::string folder, const StageOptions& options = {375, 667, true});

    void SetUp() override;

    // The screen as the player sees it now: no problems with what lies on top (`root`,
    // else the view's own layout), and its picture.
    void look(fw::ViewBase& view, const std::string& name, eng::Node* root = nullptr);

    // A tap through the window at the node's middle, which must take it (`what` names it).
    void tap(eng::Node* node, const std::string& what);
    // A tap on the part of the view's layout at the dotted path.
    void tap(const fw::ViewBase& owner, const std::string& path);

    // The first view of that kind among the lobby's popups, or nullptr.
    template <class V>
    static V* popup() {
        return fwtest::firstOfKind<V>(popupLayer());
    }
    // The running lobby's popup layer, or nullptr.
    static eng::Node* popupLayer();

    gallery::Stage stage;
    gallery::Mouse mouse{stage};

  private:
    std::string folder_;
};

}  // namespace gallery
