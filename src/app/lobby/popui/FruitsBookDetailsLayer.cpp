/*
 * Shows one plant row as a page and turns that page into an image file on demand. onCreate reads
 * the row into fruit_, and fillPage and fillCard write to whichever node tree they are given, the
 * live page or an off-screen copy. Saving and sharing both go through afterDelay, which calls
 * makeCard and then runs an action that reads made_ to tell success from failure. The QR code's
 * path arrives through a callback started when the live card is shown, so the file can contain the
 * code only after that. Delayed work holds the page weakly and does nothing once it is gone.
 */
#include "app/lobby/popui/FruitsBookDetailsLayer.h"

#include "G.h"
#include "Log.h"
#include "app/lobby/LobbyEvents.h"
#include "app/lobby/popui/FarmSlots.h"
#include "app/manager/BaseDataMgr.h"
#include "app/manager/FarmServices.h"
#include "app/manager/GuideDataMgr.h"
#include "app/manager/PersonalCenterDataMgr.h"
#include "app/models/MainGame.h"
#include "app/platform/ThirdPlatform.h"
#include "app/table/PlantTable.h"
#include "app/tools/Formatting.h"
#include "app/tools/HeadIcon.h"
#include "app/tools/LayoutTools.h"
#include "app/tools/OffscreenPicture.h"
#include "app/tools/Utilities.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"
#include "mvc/Bus.h"

namespace fw {

namespace {

const RegisterView<FruitsBookDetailsLayer> registration(FruitsBookDetailsLayer::kPath);

using Self = std::weak_ptr<eng::Node>;

// farmGameReady() is asked first, so the data manager is not touched before the game is ready.
bool guideOn() {
    return farmGameReady() && G::BaseDataMgr().isGuide;
}

}  // namespace

// Builds the plant table for each call and scans it for the first row with this id. An unknown id
// gives empty strings, which fillPage accepts: the texts become blank and the layout's picture
// stays.
FruitsBookDetailsLayer::Fruit FruitsBookDetailsLayer::fruitOf(int id) {
    for (const PlantRow& row : makePlantTable()) {
        if (row.id == id) return {row.name, row.desc, row.imagePath};
    }
    return {};
}

std::string FruitsBookDetailsLayer::titleOf(bool isNewFruit, const std::string& name) {
    return isNewFruit ? "获得新品种" + name : name;
}

FruitsBookDetailsLayer::FruitsBookDetailsLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnShow", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnShow();
    });
    handle("onBtnSave", [this](const HandlerCall& c) {
        tools::playPressButtonSound();
        onBtnSave(c.sender);
    });
    handle("onBtnShare", [this](const HandlerCall& c) {
        tools::playPressButtonSound();
        onBtnShare(c.sender);
    });
    handle("onBtnClose", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        onBtnClose();
    });
}

// Needs a page already owned by a shared_ptr, so it cannot be called from the constructor.
// Callbacks that may outlive the page capture this instead of `this`.
std::weak_ptr<FruitsBookDetailsLayer> FruitsBookDetailsLayer::weakPage() {
    return std::static_pointer_cast<FruitsBookDetailsLayer>(shared_from_this());
}

void FruitsBookDetailsLayer::onCreate(const EventArgs& args) {
    const eng::Json flag = args.json(0);
    isNewFruit_ = flag.is_boolean() && flag.get<bool>();
    const eng::Json id = args.json(1);
    // A missing or non-numeric id is looked up as 0 instead of throwing. The flag above is treated
    // alike: anything but a boolean counts as false.
    fruit_ = fruitOf(id.is_number() ? id.get<int>() : 0);
    if (const auto* cb = args.get<CloseCallback>(2)) onClose_ = *cb;
    eng::Node* root = getResourceNode();
    fillPage(*root);
    farmui::setVisible(root, "Panel_content.Panel_card", false);
    farmui::setVisible(root, "Panel_content.Button_show", true);
    eng::Node* top = root->getChildByPath("Panel_content.Panel_top");
    if (top && guideOn()) {
        // While the guide runs the top panel stands in the middle of the page, lit by it.
        const eng::Size page = root->getChildByName("Panel_content")->getContentSize();
        const eng::Size size = top->getContentSize();
        // Half the free space on each axis: a panel 600 wide on a page 750 wide gets x = 75.
        top->setPosition({(page.width - size.width) / 2, (page.height - size.height) / 2});
        G::MainGame().get<GuideDataMgr>().setStepWidget("FruitsBook_layer", top->self());
    }
}

void FruitsBookDetailsLayer::fillPage(eng::Node& root) {
    eng::Node* content = root.getChildByName("Panel_content");
    if (!content) return;
    farmui::setText(content, "Text_title", titleOf(isNewFruit_, fruit_.name));
    farmui::setText(content, "Panel_top.Text_desc", fruit_.desc);
    if (auto* picture =
            dynamic_cast<eng::ImageView*>(content->getChildByPath("Panel_top.Image_fruit"));
        picture && !fruit_.imagePath.empty()) {
        picture->loadTexture(fruit_.imagePath);
    }
}

// With `saving` false this fills the live card and requests the QR code; with `saving` true it
// fills the off-screen copy, hides the two buttons and loads the code from the file already
// received. Each run adds another QR sprite to the place node, so it should run once per tree;
// onBtnShow hides its own button for that.
void FruitsBookDetailsLayer::fillCard(eng::Node& root, bool saving) {
    eng::Node* card = root.getChildByPath("Panel_content.Panel_card");
    if (!card || !farmGameReady()) return;
    card->setVisible(true);
    const BaseDataMgr& base = G::BaseDataMgr();
    if (eng::Node* head = card->getChildByName("Panel_head"))
        tools::cacheClippingHeadIcon(head->self(), base.headurl, kHeadMask);
    if (auto* frame = dynamic_cast<eng::ImageView*>(card->getChildByName("Image_frame")))
        frame->loadTexture(G::MainGame().get<PersonalCenterDataMgr>().getHead());
    farmui::setText(card, "Text_name", tools::subString(base.name, kNameWidth));
    farmui::setText(card, "Text_code", "邀请码：" + std::to_string(base.uid()));
    farmui::setVisible(card, "Button_save", !saving);
    farmui::setVisible(card, "Button_share", !saving);
    eng::Node* place = card->getChildByName("Panel_QRCode");
    // A copy drawn before the QR path has arrived is still a valid card, with the code's place
    // left as the layout has it.
    if (!place || (saving && qrPath_.empty())) return;
    eng::SpritePtr qr;
    if (saving) {
        qr = eng::Sprite::create(qrPath_);
    } else {
        auto weak = weakPage();
        // The sprite is used at once, while the path may be reported later. It is kept for
        // makeCard, whose copy needs a sprite of its own.
        qr = G::BaseDataMgr().getQRCode([weak](const std::string& path) {
            if (auto v = weak.lock()) v->qrPath_ = path;
        });
    }
    const eng::Size size = place->getContentSize();
    qr->setPosition(size.width / 2, size.height / 2);
    qr->setScale(kQrScale);
    place->addChild(qr);
}

void FruitsBookDetailsLayer::onBtnShow() {
    eng::Node* root = getResourceNode();
    farmui::setVisible(root, "Panel_content.Button_show", false);
    fillCard(*root, false);
}

// Returns at once when this page has already written its image. A failed attempt leaves made_
// false, so the next press tries again. The test is made_ and not the file's existence, because
// every page writes to the same file name and an earlier page's image may still be there.
bool FruitsBookDetailsLayer::makeCard() {
    if (made_) return true;
    auto& files = eng::FileUtils::getInstance();
    // The image goes into "up/" under the writable directory, so the folder is created before
    // drawing.
    files.createDirectory(files.getWritablePath() + "up/");
    eng::NodePtr copy = tools::createCSNodeWithEvent(kLayout);
    // The copy comes straight from the layout file and knows nothing of the live page, so its
    // texts and pictures must be filled in again before it is drawn.
    fillPage(*copy);
    fillCard(*copy, true);
    eng::Node* content = copy->getChildByName("Panel_content");
    if (!content) return false;
    // The picture is of the page and its card only: no close or show button.
    farmui::setVisible(content, "Button_close", false);
    farmui::setVisible(content, "Button_show", false);
    if (eng::Node* card = content->getChildByName("Panel_card")) {
        // Only x changes, to half the content width; the card keeps its height on the page.
        card->setPosition({content->getContentSize().width / 2, card->getPosition().y});
    }
    made_ = tools::drawToFile(*this, target_, copy, *content, cardFile());
    if (made_)
        ++cardsMade_;
    else
        log("fruits book card not written");
    return made_;
}

void FruitsBookDetailsLayer::enable(eng::Widget* button, bool on) {
    if (button) button->setTouchEnabled(on);
}

// Disables the button, draws the card, then runs `action` after kActionDelay, or immediately if
// drawing failed. The action therefore has to check made_ itself, and it is also responsible for
// enabling the button again. Saving and sharing pass different keys, so each has its own timer.
void FruitsBookDetailsLayer::afterDelay(eng::Widget* button, const char* key,
                                        std::function<void()> action) {
    enable(button, false);
    // A card that cannot be drawn cannot be saved or shared: say so at once.
    if (!makeCard()) {
        action();
        return;
    }
    scheduleOnce([action](float) { action(); }, kActionDelay, key);
}

void FruitsBookDetailsLayer::onBtnSave(eng::Widget* button) {
    auto weak = weakPage();
    // Held weakly because the button can disappear during the delay. The node came from a Widget,
    // which is what makes the static_cast below valid.
    Self tapped = button ? button->weak_from_this() : Self();
    afterDelay(button, "detailsSave", [weak, tapped] {
        auto v = weak.lock();
        if (!v) return;
        // The save button takes touches again when the delay ends, before the album has answered;
        // sharing waits for its answer instead.
        if (auto b = tapped.lock()) v->enable(static_cast<eng::Widget*>(b.get()), true);
        if (!v->made_) return v->saveCallBack(-1);
        const std::string path = eng::FileUtils::getInstance().getWritablePath() + cardFile();
        tools::saveImageToPhoto(path, [weak](int result) {
            if (auto page = weak.lock()) page->saveCallBack(result);
        });
    });
}

// 0 is success. Any other value, including the -1 passed when no card could be drawn, shows the
// failure text.
void FruitsBookDetailsLayer::saveCallBack(int result) {
    G::app().showFadeOnTop(result == 0 ? "保存成功" : "保存失败");
}

void FruitsBookDetailsLayer::onBtnShare(eng::Widget* button) {
    auto weak = weakPage();
    // Kept in a member because shareCallBack, which enables the button again, receives just the
    // answer.
    sharing_ = button ? button->weak_from_this() : Self();
    afterDelay(button, "detailsShare", [weak] {
        auto v = weak.lock();
        if (!v) return;
        if (!v->made_) return v->shareCallBack(eng::Json{{"result", -1}});
        const eng::Json info = {
            {"imgPath", eng::FileUtils::getInstance().getWritablePath() + cardFile()},
            {"nType", "WXSceneSession"},
            {"sType", 2}};
        tools::shareImageToWeixin(info, [weak](const eng::Json& answer) {
            if (auto page = weak.lock()) page->shareCallBack(answer);
        });
    });
}

void FruitsBookDetailsLayer::shareCallBack(const eng::Json& answer) {
    // Accepts a bare value as well as an object: 1 and {"result": 1} both count as shared. An
    // object without "result" yields null and shows the failure text, while {"result": {}} shows
    // nothing. The button is enabled again in each of these cases.
    const eng::Json result = answer.is_object() ? answer.value("result", eng::Json()) : answer;
    if (!result.is_object()) {
        const bool shared = result.is_number() && result.get<double>() == 1;
        G::app().showFadeOnTop(shared ? "分享成功" : "分享失败");
    }
    if (auto b = sharing_.lock()) enable(static_cast<eng::Widget*>(b.get()), true);
}

// closed_ makes a second call harmless, so the callback and the guide notice happen once. Both run
// before closeView, while the page is still open.
void FruitsBookDetailsLayer::onBtnClose() {
    if (closed_) return;
    closed_ = true;
    enable(
        dynamic_cast<eng::Widget*>(getResourceNode()->getChildByPath("Panel_content.Button_close")),
        false);
    // The member is emptied before the call, so a callback that leads back here cannot run twice.
    if (auto done = std::exchange(onClose_, nullptr)) done();
    if (guideOn()) bus::notify(kRefreshGuide);
    closeView();
}

}  // namespace fw
