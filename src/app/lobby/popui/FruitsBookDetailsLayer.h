// The fruits book's page of one fruit: its name, picture and description, and a share card
// with the player's avatar, head frame, nickname, invitation code and QR code. The card is
// drawn off screen (a fresh copy of the page, card centred, without its buttons) into one
// JPEG per opened page, which the card's buttons save to the album or share to a WeChat
// chat. Created with (new-kind flag, kind id, close callback); the book opens it
// for an unlocked page.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Json.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/Widget.h"
#include "mvc/ViewBase.h"

namespace fw {

class FruitsBookDetailsLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FruitsBookDetailsLayer";
    static constexpr const char* kLayout = "popup/tujian/FruitsBookDetailsLayer.csb";
    static constexpr const char* kHeadMask = "common/box/head_da.png";
    // The card image under the writable directory ("up/saveImg.jpg"), a file of the player's
    // rather than of the package.
    static constexpr const char* kCardStem = "up/saveImg";
    static std::string cardFile() { return std::string(kCardStem) + ".jpg"; }
    static constexpr float kQrScale = 0.28f;
    // The nickname on the card, cut to this many width units to stay on the card.
    static constexpr double kNameWidth = 10;
    static constexpr float kActionDelay = 0.5f;
    using CloseCallback = std::function<void()>;

    // What the page shows of a fruit: the kind of the book's page (nothing for an unknown id).
    struct Fruit {
        std::string name, desc, imagePath;
    };
    static Fruit fruitOf(int id);
    static std::string titleOf(bool isNewFruit, const std::string& name);

    FruitsBookDetailsLayer(std::string name, std::string path);
    std::string_view getDescription() const override { return "FruitsBookDetailsLayer"; }
    // Arguments: new-kind flag, kind id, CloseCallback.
    void onCreate(const EventArgs& args) override;

    void onBtnShow();
    void onBtnSave(eng::Widget* button);
    void onBtnShare(eng::Widget* button);
    void onBtnClose();
    // A share's answer: {result: 1} shared, an object for a result says nothing, else failed.
    void shareCallBack(const eng::Json& answer);
    void saveCallBack(int result);

    // How many times the card image was drawn and written (at most once per page).
    int cardsMade() const { return cardsMade_; }
    bool qrArrived() const { return !qrPath_.empty(); }

  private:
    std::weak_ptr<FruitsBookDetailsLayer> weakPage();
    // Fills a copy of the page (the page itself, or the one drawn into the card image).
    void fillPage(eng::Node& root);
    void fillCard(eng::Node& root, bool saving);
    // Makes the card image unless this page made it already; whether the file is there.
    bool makeCard();
    void afterDelay(eng::Widget* button, const char* key, std::function<void()> action);
    void enable(eng::Widget* button, bool on);

    bool isNewFruit_ = false;
    Fruit fruit_;
    CloseCallback onClose_;
    std::string qrPath_;
    bool made_ = false;
    int cardsMade_ = 0;
    bool closed_ = false;
    // The share button, which takes touches again once the share has answered.
    std::weak_ptr<eng::Node> sharing_;
    eng::RenderTexturePtr target_;
};

}  // namespace fw
