/*
 * Shows a rich-text hint and plays a rewarded video from it, with the watch button disabled while
 * an attempt runs. The advert fields are kept in info_ until onLookAds merges them into a request
 * for playVideo, whose result either ends the hint or enables the button again. Both ways out pass
 * through end, which uses up the handler.
 */
#include "app/lobby/popui/HintAdsView.h"

#include "app/lobby/popui/FarmVideo.h"
#include "app/lobby/popui/PersonalParts.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<HintAdsView> registration(HintAdsView::kPath);

constexpr const char* kFont = "fonts/ziti.ttf";
const eng::Color3B kTextColor{209, 121, 77};

}  // namespace

HintAdsView::HintAdsView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    playVideo = [](const eng::Json& request, std::function<void(bool)> played) {
        farmvideo::requestFields(request, std::move(played));
    };
    handle("onLookAds", [this](const HandlerCall&) { onLookAds(); });
    handle("onClose", [this](const HandlerCall&) { onClose(); });
}

void HintAdsView::onCreate(const EventArgs& /*args*/) {
    auto* label = personal::partAs<eng::Text>(*this, "Text_content");
    // Without the label or its parent, text_ stays null and later setText calls do nothing.
    if (!label || !label->getParent()) return;
    label->setVisible(false);
    RichTextFormat::setFont(kFont);
    auto text = RichTextFormat::create(label->getFontSize(), kTextWidth, std::nullopt, kLineHeight,
                                       kLineHeight, kTextColor);
    text->setAnchorPoint(label->getAnchorPoint());
    text->setPosition(label->getPosition());
    text->setName("RichText_content");
    // The layout's own words until the opener gives its text.
    text->setData(RichTextFormat::escape(label->getString()));
    label->getParent()->addChild(text, label->getLocalZOrder());
    // text_ is a plain pointer and relies on the node staying in the tree it was just added to.
    text_ = text.get();
}

void HintAdsView::setText(const std::string& markup) {
    if (text_) text_->setData(markup);
}

void HintAdsView::setAdsInfo(const eng::Json& uiType, const eng::Json& advId,
                             const eng::Json& extensionType, const eng::Json& extension,
                             const eng::Json& tagFid) {
    info_ = {{"uiType", uiType},
             {"adv_id", advId},
             {"extension_type", extensionType},
             {"extension", extension},
             {"tagFid", tagFid}};
}

eng::Json HintAdsView::adRequest() const {
    eng::Json request = farmvideo::rewardPlacement();
    if (!request.is_object()) request = eng::Json::object();
    request["types"] = 1;
    // Null fields are skipped so that they do not wipe out a value of the placement: with a null
    // advId the placement's adv_id, if it has one, stays, while a non-null advId replaces it.
    for (const auto& [key, value] : info_.items()) {
        if (!value.is_null()) request[key] = value;
    }
    return request;
}

void HintAdsView::onLookAds() {
    auto* button = personal::partAs<eng::Widget>(*this, "Button_look");
    if (button) button->setEnabled(false);
    // The result may come after the view is gone, and is then dropped. Otherwise the lock keeps
    // the view alive through closeView and end.
    std::weak_ptr<eng::Node> weak = weak_from_this();
    playVideo(adRequest(), [weak](bool watched) {
        auto self = weak.lock();
        if (!self) return;
        auto& view = static_cast<HintAdsView&>(*self);
        if (watched) {
            view.closeView();
            view.end(true);
        } else if (auto* again = personal::partAs<eng::Widget>(view, "Button_look")) {
            again->setEnabled(true);
        }
    });
}

void HintAdsView::onClose() {
    closeView();
    end(false);
}

void HintAdsView::end(bool watched) {
    // The handler is taken out before it is called, so it hears one result at most, even if it
    // leads back into end.
    if (auto handler = std::exchange(onEnd_, {})) handler(watched);
}

}  // namespace fw
