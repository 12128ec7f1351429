/*
 * Collects a name and an ID number, has them certified over HTTP and passes the outcome to the
 * opener. onVerifyClick checks the input locally, locks the form and sends the request; onReply
 * unpacks the nested reply into an Outcome. A certification result goes to a message box and then
 * to the opener, while an error unlocks the form and shows a toast. Every way of closing meets in
 * closeFunc, which runs once, and callOpener gives up its callback on first use.
 */
#include "app/login/CertificationView.h"

#include "G.h"
#include "Log.h"
#include "app/login/LoginEvents.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/network/NetClient.h"
#include "app/network/WebUrl.h"
#include "app/tools/CtrlTable.h"
#include "app/tools/IDCardVerify.h"
#include "app/tools/MessageBox.h"
#include "app/tools/UnloginBox.h"
#include "app/tools/Utilities.h"
#include "app/widgets/LightButton.h"
#include "config/NetConfig.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"
#include "mvc/AppBase.h"

namespace fw {

namespace {

using eng::Json;
namespace id = tools::IDCardVerify;

const RegisterView<CertificationView> registration(CertificationView::kPath);

constexpr eng::Color4B kTextColor{0x21, 0x21, 0x21, 0xFF};

// A native input box over the sprite, which stays as its place and turns transparent.
std::shared_ptr<eng::EditBox> boxOver(eng::Node* sprite, int maxLength) {
    // Without a sprite a box of 360 by 60 is still made, though not attached to a parent, so code
    // that reads the two boxes has something to work with.
    eng::Size size = sprite ? sprite->getContentSize() : eng::Size{360, 60};
    auto box = eng::EditBox::create(size);
    box->setMaxLength(maxLength);
    box->setInputMode(eng::EditBox::InputMode::SINGLE_LINE);
    box->setInputFlag(eng::EditBox::InputFlag::SENSITIVE);
    box->setReturnType(eng::EditBox::KeyboardReturnType::DONE);
    box->setFontColor(kTextColor);
    box->setFontSize(CertificationView::kFontSize);
    if (sprite && sprite->getParent()) {
        // Anchor, position and parent all match the sprite's, so the box covers the same
        // rectangle.
        box->setAnchorPoint(sprite->getAnchorPoint());
        box->setPosition(sprite->getPosition());
        sprite->setOpacity(0);
        sprite->getParent()->addChild(box);
    }
    return box;
}

void toast(const std::string& text) {
    G::app().showFadeOnTop(text);
}

// The certification result of a reply's `data.Content` (a JSON text or an object), or the
// error text to show.
struct Outcome {
    // Filled whenever a well-formed result arrived, even for a failed certification. The error
    // text has meaning only when this is empty.
    std::optional<Json> result;
    std::string error;
};

Outcome readContent(const Json& data) {
    // Starts as a structure error, so each early return below reports that unless a better text is
    // found.
    Outcome out{std::nullopt, CertificationView::kBadStructure};
    if (!data.is_object() || !data.contains("Content")) return out;
    Json content = data["Content"];
    // Text that can't be parsed becomes a null value and fails the object check that follows.
    if (content.is_string())
        content = eng::json::parse(content.get<std::string>()).value_or(Json());
    if (!content.is_object()) return out;
    // A missing errcode reads as -1 and so takes the error path.
    if (eng::json::getInt(content, "errcode", -1) == 0) {
        const Json& inner = content.value("data", Json::object());
        // The status must be an integer here because showResult reads it without another check. An
        // errcode of 0 without such a status remains a structure error.
        if (inner.is_object() && inner.contains("result") && inner["result"].is_object() &&
            inner["result"].contains("status") && inner["result"]["status"].is_number_integer()) {
            out.result = inner["result"];
        }
        return out;
    }
    if (content.contains("errmsg") && content["errmsg"].is_string()) {
        out.error = content["errmsg"].get<std::string>();
    }
    return out;
}

Outcome readReply(const WebRequest& reply) {
    // The outer layer is judged first: no usable response means busy, code 0 leads on to the
    // content, and any other reply shows its own msg if it has one.
    if (!reply.response || !reply.response->is_object())
        return {std::nullopt, CertificationView::kBusy};
    const Json& r = *reply.response;
    if (r.contains("code") && r["code"].is_number() && r["code"].get<double>() == 0) {
        return readContent(r.value("data", Json()));
    }
    if (r.contains("msg") && r["msg"].is_string())
        return {std::nullopt, r["msg"].get<std::string>()};
    return {std::nullopt, CertificationView::kBusy};
}

}  // namespace

std::string CertificationView::CertifyResult(std::int64_t status) {
    switch (status) {
        case 0:
            return "认证成功";
        case 1:
            return "认证中";
        // Anything but 0 and 1 is a failure, negative values included.
        default:
            return "认证失败";
    }
}

std::optional<std::string> CertificationView::idCardError(int code) {
    switch (code) {
        case id::ErrLength:
            return "身份证号码长度不正确！";
        case id::ErrProvince:
            return "身份证号码地区码不正确！";
        case id::ErrBirthDate:
            return "身份证号码生日不正确！";
        case id::ErrCodeSum:
            return "身份证号码不符合规范！";
        case id::ErrUnknowCharactor:
            return "身份证号码存在非法字符！";
        default:
            // Codes not listed give no text, which onVerifyClick takes as permission to go on.
            return std::nullopt;
    }
}

CertificationView::CertificationView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void CertificationView::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<Callback>(0)) callback_ = *cb;
    eng::Node* root = getResourceNode();
    if (!root) return;
    tools::centerAnchorPoint(*root);
    tools::removeHideCtrl(*root);
    // The three buttons are image buttons with their press zooms.
    auto button = [root](const char* path, float zoom, std::function<void()> fn) {
        eng::Node* node = root->getChildByPath(path);
        // A missing node or one that isn't an image view gives an empty button, and the rest of
        // the form is still set up.
        auto image = node ? std::dynamic_pointer_cast<eng::ImageView>(node->self()) : nullptr;
        if (!image) return std::shared_ptr<LightButton>();
        auto b = LightButton::create(image, zoom);
        b->addClickEventListener([fn](eng::Node*) {
            tools::playPressButtonSound();
            fn();
        });
        return b;
    };
    button("bgbox.close", 0.08f, [this] { closeFunc(); });
    button("bgbox.cancel", 0.01f, [this] { closeFunc(); });
    if (auto ok = button("bgbox.okay", 0.01f, [this] { onVerifyClick(); })) {
        // Kept as the plain widget; onEditboxEvent finds its LightButton again through
        // LightButton::of. It starts disabled because both boxes are empty.
        okay_ = ok->getWidget().get();
        ok->setEnabled(false);
    }
    nameBox_ = boxOver(root->getChildByPath("content.name.box"), kNameLength);
    idBox_ = boxOver(root->getChildByPath("content.idcn.box"), kIdLength);
    for (auto* box : {nameBox_.get(), idBox_.get()}) {
        box->setHandler([this](const std::string&, eng::EditBox&) { onEditboxEvent(); });
    }
    // Closing the cash draw view closes this form as well, through the same path as its own
    // buttons.
    connections.push_back(G::app().on(kCashDrawViewClose, [this] { closeFunc(); }));
}

void CertificationView::setClickCloseCallFunc(std::function<void()> callback) {
    closeCallback_ = std::move(callback);
}

void CertificationView::onEditboxEvent() {
    if (auto ok = okay_ ? LightButton::of(*okay_) : nullptr) {
        // Only tests that both fields hold something; their content is checked on the press.
        ok->setEnabled(!nameBox_->getText().empty() && !idBox_->getText().empty());
    }
}

void CertificationView::setFormEnabled(bool on) {
    formEnabled_ = on;
    eng::Node* root = getResourceNode();
    if (auto* frame = root ? dynamic_cast<eng::Widget*>(root->getChildByName("bgbox")) : nullptr) {
        frame->setEnabled(on);
    }
    for (auto* box : {nameBox_.get(), idBox_.get()}) {
        // The boxes don't exist if onCreate stopped for lack of a layout, and closeFunc still
        // comes through here.
        if (box) box->setEnabled(on);
    }
    // After unlocking, the OK button follows the texts again instead of simply being on.
    if (okay_ && on) onEditboxEvent();
}

void CertificationView::onVerifyClick() {
    if (!formEnabled_) return;
    const std::string name = nameBox_->getText();
    const std::string number = idBox_->getText();
    if (!id::getChineseLength(name)) {
        toast(kBadName);
        return;
    }
    if (auto error = idCardError(id::verify(number))) {
        toast(*error);
        return;
    }
    // Locked only after the local checks pass, so a typing mistake leaves the form usable. A
    // second press during the request stops at formEnabled_.
    setFormEnabled(false);
    auto request = std::make_shared<WebRequest>();
    request->url = web::address(
        G::NetConfig().BaseWebUrl, kAction,
        {{"userid", G::MainGame().get<BaseDataMgr>().uid()}, {"name", name}, {"idNum", number}});
    std::weak_ptr<eng::Node> weak = self();
    request->callback = [weak](WebRequest& reply) {
        // The loading sign is removed even if the form closed before the reply came.
        tools::closeLoading();
        if (auto node = weak.lock()) static_cast<CertificationView*>(node.get())->onReply(reply);
    };
    G::NetClient().HttpRequest(request);
}

void CertificationView::onReply(WebRequest& reply) {
    Outcome out = readReply(reply);
    if (out.result) {
        // The form stays locked here; the message box's OK decides whether it closes or opens
        // again.
        showResult(*out.result);
        return;
    }
    setFormEnabled(true);
    toast(out.error);
}

void CertificationView::showResult(Json result) {
    std::int64_t status = result["status"].get<std::int64_t>();
    // Replaces any msg from the server, so the box and the opener get the same text for the
    // status.
    result["msg"] = CertifyResult(status);
    std::weak_ptr<eng::Node> weak = self();
    MessageBox::show(
        [weak, result, status](std::optional<bool> ok) {
            if (!ok || !*ok) return true;  // only OK closes it
            auto node = weak.lock();
            auto* form = static_cast<CertificationView*>(node.get());
            if (form && status == 0) {
                // Success closes the form after a delay. The opener gets the result right below,
                // before that, so the empty answer from closeFunc finds no callback left.
                form->scheduleOnce([form](float) { form->closeFunc(); }, kCloseDelay, "close");
            } else if (form) {
                // Status 1 or a failure unlocks the form for another attempt.
                form->setFormEnabled(true);
            }
            if (form) form->callOpener(result);
            return false;
        },
        this, result["msg"].get<std::string>());
}

void CertificationView::callOpener(const std::optional<Json>& result) {
    // Taken out before the call, so the opener is answered at most once even if it closes the form
    // from inside the callback.
    auto cb = std::exchange(callback_, nullptr);
    if (cb) cb(result);
}

void CertificationView::closeFunc() {
    // The buttons, the cash draw event and the success timer can all arrive here; the first one
    // wins.
    if (closing_) return;
    closing_ = true;
    setFormEnabled(false);
    // The close callback runs before the opener's, and both run before the view is closed. The
    // opener gets an empty result unless it was already answered.
    if (auto cb = std::exchange(closeCallback_, nullptr)) cb();
    callOpener(std::nullopt);
    closeView();
}

}  // namespace fw
