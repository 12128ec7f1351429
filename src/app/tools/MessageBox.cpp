#include "app/tools/MessageBox.h"

#include "engine/base/ErrorTrap.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace fw {

std::shared_ptr<MessageBox> MessageBox::show(Callback callback, eng::Node* parent,
                                             const std::string& text, const std::string& title,
                                             std::optional<int> style) {
    eng::logWarn("message box: " + text);
    eng::Node* host = parent ? parent : eng::Director::getInstance()->getRunningScene();
    if (!host) return nullptr;
    auto box = std::make_shared<MessageBox>();
    box->callback_ = std::move(callback);
    box->text_ = text;
    box->title_ = title;
    box->style_ = style.value_or(BtnOkay);
    host->addChild(box, parent ? kParentDepth : kSceneDepth, kNodeName);
    return box;
}

MessageBox* MessageBox::current() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    MessageBox* top = nullptr;
    for (const auto& child : scene->getChildren()) {
        if (auto* box = dynamic_cast<MessageBox*>(child.get())) top = box;
    }
    return top;
}

void MessageBox::press(std::optional<bool> choice) {
    auto self = shared_from_this();  // the callback may close the box
    bool keep = false;
    if (callback_) {
        auto callback = callback_;
        eng::guarded("message box", [&] { keep = callback(choice); });
    }
    if (!keep) closeView();
}

void MessageBox::closeView() {
    removeFromParentAndCleanup(true);
}

}  // namespace fw
