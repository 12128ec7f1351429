// The video hint: a text and a button that plays a rewarded video. A watched video closes
// the hint and tells its end handler true; closing it tells false; a video that did not
// play leaves the button usable for another try.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace fw {

class RichTextFormat;

class HintAdsView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.HintAdsView";
    static constexpr const char* kLayout = "popup/notice/HintAdsView.csb";
    static constexpr float kTextWidth = 483;
    static constexpr float kLineHeight = 40;

    // The advert flow: plays a rewarded video for the request, `played` hears whether it
    // was watched. Tests put their own in.
    using Player = std::function<void(const eng::Json& request, std::function<void(bool)> played)>;
    Player playVideo;

    HintAdsView(std::string name, std::string path);
    std::string_view getDescription() const override { return "HintAdsView"; }
    void onCreate(const EventArgs& args) override;

    // The text, in the rich-text markup.
    void setText(const std::string& markup);
    void setClickListenerHandler(std::function<void(bool watched)> handler) {
        onEnd_ = std::move(handler);
    }
    void setAdsInfo(const eng::Json& uiType, const eng::Json& advId, const eng::Json& extensionType,
                    const eng::Json& extension, const eng::Json& tagFid);
    // The request the watch button hands to the advert flow.
    eng::Json adRequest() const;

    void onLookAds();
    void onClose();

  private:
    void end(bool watched);

    eng::Json info_ = eng::Json::object();
    std::function<void(bool)> onEnd_;
    RichTextFormat* text_ = nullptr;
};

}  // namespace fw
