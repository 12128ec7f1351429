// The invitation poster: the player's avatar, name and invitation QR code, with buttons that
// share the poster as a picture to a WeChat chat or to moments. The poster is first drawn
// off screen into a picture file. Where the native WeChat share is off, the picture is
// saved to the album instead and a prompt offers to open WeChat.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Json.h"
#include "engine/ui/RenderTexture.h"
#include "mvc/ViewBase.h"

namespace fw {

class InviteFriendLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.InviteFriendLayer";
    static constexpr const char* kLayout = "popup/yaoqinghaoyou/InviteFriendLayer.csb";
    static constexpr const char* kStencil = "popup/yaoqinghaoyou/img_1tx0.png";
    static constexpr const char* kSharePrompt = "app.lobby.popui.ShareUi";
    static constexpr const char* kShareDelayKey = "invitePosterShare";
    static constexpr float kShareDelay = 0.5f;
    static constexpr float kHeadScale = 0.9f, kQrScale = 0.4f;
    static constexpr double kNameWidth = 5;
    static constexpr int kChat = 1, kMoments = 2;
    static constexpr int kPromptDepth = 9999;
    static constexpr float kPromptRaise = 100;

    // The opener hears true after a share, false after a failed one, and nothing when the
    // native side answered with an object.
    using ShareDone = std::function<void(std::optional<bool> shared)>;

    InviteFriendLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "InviteFriendLayer"; }

    // Argument: the share callback (optional).
    void onCreate(const EventArgs& args) override;

    // Fills a poster: the popup's own, or (download) the copy drawn into the picture.
    void initView(eng::Node& root, bool download);
    void onBtnShare(eng::Widget* button);
    void saveScreenToRenderTexture();
    void shareCallBack(const eng::Json& answer);
    void saveImageAndShare();
    void onBtnClose();

    // The poster file under the writable directory ("up/saveInviteImg1.jpg").
    std::string posterFile() const;
    bool qrArrived() const { return qrArrived_; }
    bool written() const { return written_; }
    bool savedToAlbum() const { return saved_; }

  private:
    void share(int target);

    ShareDone done_;
    int background_ = 1;
    std::string qrPath_;
    bool qrArrived_ = false;
    bool written_ = false;
    bool saved_ = false;
    eng::RenderTexturePtr target_;
};

}  // namespace fw
