// The privacy consent popup: the player accepts the user agreement and the privacy policy
// before the game is entered. It shows the consent text with links to both pages; agreeing
// calls the class's agree callback (the start-up's continuation), removes the popup at once
// and emits "agreeEnterGame"; closing only closes. Its two class operations open the
// agreement page and the policy page on any screen.
#pragma once

#include <functional>

#include "mvc/ViewBase.h"

namespace fw {

class popPrivacyLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popPrivacyLayer";
    static constexpr const char* kLayout = "popup/popPrivacy/popPrivacyLayer.csb";
    static constexpr const char* kFont = "fonts/ziti.ttf";
    static constexpr float kTextWidth = 550.f;
    static constexpr float kLineHeight = 40.f;
    static constexpr int kTextDepth = 9;
    // The consent text: two paragraphs, the second with the links to both pages.
    static const char* const kConsentText;

    popPrivacyLayer(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    // The class is fresh for the next popup: the agree callback belongs to this one only.
    void onCleanup() override;

    // One callback for the class, shared by every popup; a later call replaces it.
    static void setAgreeCallBack(std::function<void()> callback);

    // The agree button: once per popup, calls the stored callback, removes the popup,
    // asks for the storage permission check and emits "agreeEnterGame".
    void onClickAgree();
    // The close button: the close animation, nothing stored.
    void onClickClose();
    void onAgree() { onClickAgree(); }
    void onClose() { onClickClose(); }

    // Open the agreement page or the policy page as a child of the root (the popup itself
    // when no root is given) and show it.
    static void onClickUserAgree(eng::Node* root);
    static void onClickPrivacy(eng::Node* root);

    // The consent text's node.
    eng::Node* consentText() const { return text_; }

  private:
    void buildText();

    bool isAgree_ = false;
    eng::Node* text_ = nullptr;
};

}  // namespace fw
