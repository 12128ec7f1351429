/*
 * Shows a confirmation popup with an animated banner and one amount, and runs the caller's
 * callback when its button is pressed. The static opener passes the callback and the figures
 * through the view's creation arguments, then adds the view to the running scene; pressing the
 * button runs the callback and removes the popup.
 */
#include "app/lobby/popui/popAdsNotice.h"

#include "G.h"
#include "app/lobby/popui/TaskScreenParts.h"
#include "app/tools/Formatting.h"
#include "app/tools/LayoutTools.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

const RegisterView<popAdsNotice> registration(popAdsNotice::kPath);

constexpr int kBannerDepth = 99;
constexpr float kBannerRise = 55;
constexpr float kBannerFontSize = 28;

// Only the first figure is shown: [30, 5] gives 30. An empty list, or a first entry that is not a
// number, gives 0.
double firstFigure(const Json& figures) {
    if (!figures.is_array() || figures.empty() || !figures[0].is_number()) return 0;
    return figures[0].get<double>();
}

}  // namespace

popAdsNotice::popAdsNotice(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void popAdsNotice::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<std::function<void()>>(0)) confirmed_ = *cb;
    eng::Node* frame = taskui::find(getResourceNode(), "bgFrame");
    if (!frame) return;
    if (auto* confirm = taskui::find<eng::Widget>(frame, "Button_1")) {
        // doButton ignores a button without this tag, so it must be set before a click can count.
        confirm->setTag(kConfirmTag);
        taskui::onClick(confirm, [this, confirm] { doButton(confirm); });
    }
    auto [banner, timeline] = tools::createTimeLine(kBanner, true, false, {});
    const eng::Size size = frame->getContentSize();
    // Centred just above the frame's top edge: a 600 by 400 frame puts it at (300, 455).
    banner->setPosition(size.width / 2, size.height + kBannerRise);
    frame->addChild(banner, kBannerDepth);
    if (timeline) timeline->gotoFrameAndPlay(0, true);
    if (auto* tips = taskui::find<eng::Text>(banner.get(), "Text_tips")) {
        tips->setFontSize(kBannerFontSize);
        tips->setString(kBannerText);
    }
    taskui::setText(frame, "p2.t1", "+" + tools::plainNumber(firstFigure(args.json(1))));
}

std::shared_ptr<popAdsNotice> popAdsNotice::PopUi(std::function<void()> confirmed,
                                                  const Json& figures) {
    auto view = std::dynamic_pointer_cast<popAdsNotice>(
        G::app().createView(kPath, EventArgs::of(std::move(confirmed), figures)));
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The result is null if no such view was made; without a running scene the view is returned
    // but not shown.
    if (!view || !scene) return view;
    scene->addChild(view, kDepth);
    view->showView();
    return view;
}

void popAdsNotice::doButton(eng::Widget* button) {
    if (!button || button->getTag() != kConfirmTag) return;
    // Holds the popup alive to the end of the call, since the callback or the removal may drop the
    // last other reference to it.
    auto keep = shared_from_this();
    if (confirmed_) confirmed_();
    removeFromParent();
}

}  // namespace fw
