#include "app/tools/HeadIcon.h"

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/ImageCache.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrame.h"

namespace fw::tools {

namespace {

eng::SpritePtr templateSprite(const std::string& name) {
    if (auto frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
        return eng::Sprite::createWithSpriteFrame(frame);
    }
    return eng::Sprite::create(name);
}

void showClipped(eng::Node& icon, const std::string& templateImage, const std::string& file) {
    auto stencil = templateSprite(templateImage);
    auto clip = eng::ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.f);
    auto avatar = eng::Sprite::create(file);
    if (!avatar) return;
    eng::Size own = avatar->getContentSize();
    eng::Size shape = stencil ? stencil->getContentSize() : eng::Size{};
    if (own.width > 0 && own.height > 0) {
        avatar->setScale(own.width > own.height ? shape.height / own.height
                                                : shape.width / own.width);
    }
    clip->addChild(avatar);
    eng::Size size = icon.getContentSize();
    clip->setPosition(size.width / 2, size.height / 2);
    icon.addChild(clip);
}

}  // namespace

void cacheClipHeadIcon(const eng::NodePtr& icon, const std::string& templateImage) {
    if (!icon) return;
    icon->removeAllChildren();
    const std::string address = G::MainGame().get<BaseDataMgr>().headurl;
    if (address.empty()) return;
    std::weak_ptr<eng::Node> held = icon;
    cache::get(address, [held, templateImage](bool ok, const std::string& path) {
        auto node = held.lock();
        if (!ok || !node || !node->isRunning()) return;
        showClipped(*node, templateImage, path);
    });
}

}  // namespace fw::tools
