/*
 * Puts a head picture into an image view: a cached file at once, otherwise a default picture that
 * is replaced when the download arrives. Views that want the same address share one entry in
 * downloads, and each view carries the address it waits for, so a late answer does not overwrite a
 * newer choice. cacheClippingHeadIcon builds a masked view under a node and feeds it the same way,
 * while getHead and getHeadTab give file paths and touch no view.
 */
#include "app/tools/HeadIcon.h"

#include <map>

#include "G.h"
#include "app/manager/BaseDataMgr.h"
#include "app/models/MainGame.h"
#include "app/tools/ImageCache.h"
#include "engine/base/FileUtils.h"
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

constexpr const char* kUrl = "url";
constexpr const char* kClipModel = "clipModel";
// Counted after the first try, so one round of downloading asks for an address at most four times.
constexpr int kRetries = 3;

// The views waiting for each address whose download is under way, and its retries left.
struct Waiting {
    std::vector<std::weak_ptr<eng::ImageView>> views;
    int retriesLeft = kRetries;
};
std::map<std::string, Waiting>& downloads() {
    static std::map<std::string, Waiting> map;
    return map;
}

void showFile(eng::ImageView& view, const std::string& file) {
    view.loadTexture(file);
    const eng::SpritePtr* mask = view.prop<eng::SpritePtr>(kClipModel);
    if (!mask || !*mask) return;
    const eng::Size own = view.getContentSize();
    const eng::Size shape = (*mask)->getContentSize();
    if (own.width <= 0 || own.height <= 0) return;
    // Scales by the shorter side so that the picture covers a square mask: a view of 200 by 100
    // with a mask of 80 by 80 gets 0.8 and becomes 160 by 80, its sides cut by the mask.
    view.setScale(own.width > own.height ? shape.height / own.height : shape.width / own.width);
}

void download(const std::string& address);

void answered(const std::string& address, bool ok, const std::string& path) {
    // A reported success counts only if the file is there; otherwise it is retried like a failure.
    ok = ok && eng::FileUtils::getInstance().isFileExist(path);
    auto it = downloads().find(address);
    if (it == downloads().end()) return;
    if (!ok) {
        if (it->second.retriesLeft-- > 0)
            download(address);
        else
            downloads().erase(it);
        return;
    }
    std::vector<std::weak_ptr<eng::ImageView>> views = std::move(it->second.views);
    // The entry goes before the views are touched, so a request made from here on starts a
    // download of its own.
    downloads().erase(it);
    for (const auto& weak : views) {
        auto view = weak.lock();
        // Skips a view that is gone, has since been given another picture, or was queued twice and
        // is already served.
        if (!view || view->propOr<std::string>(kUrl, "") != address) continue;
        showFile(*view, path);
        view->removeProp(kUrl);
    }
}

void download(const std::string& address) {
    cache::get(address,
               [address](bool ok, const std::string& path) { answered(address, ok, path); });
}

}  // namespace

void cacheHeadIcon(const eng::ImageViewPtr& view, const std::optional<std::string>& address,
                   const std::string& defaultHead) {
    if (!view) return;
    if (address) {
        auto [cached, path] = cache::check(*address);
        if (cached) {
            // Forgets an address still waited for, so its late answer will not replace this
            // picture.
            view->removeProp(kUrl);
            showFile(*view, path);
            return;
        }
    }
    if (address)
        view->setProp(kUrl, *address);
    else
        view->removeProp(kUrl);
    showFile(*view, defaultHead.empty() ? kDefaultHead : defaultHead);
    if (!address || address->rfind("http", 0) != 0) return;
    auto [it, fresh] = downloads().try_emplace(*address);
    // The view joins before the download starts, as an answer that comes at once would empty the
    // list and erase the entry.
    it->second.views.push_back(view);
    if (fresh) download(*address);
}

ClippedHead cacheClippingHeadIcon(const eng::NodePtr& icon,
                                  const std::optional<std::string>& address,
                                  const std::string& mask, const std::string& defaultHead) {
    if (!icon) return {};
    using WeakView = std::weak_ptr<eng::ImageView>;
    using WeakClip = std::weak_ptr<eng::ClippingNode>;
    ClippedHead made{icon->propOr<WeakView>("head", {}).lock(),
                     icon->propOr<WeakClip>("clipNode", {}).lock()};
    // Built once per icon and reused while both nodes live; a mask passed to a later call is then
    // not used.
    if (!made.head || !made.clipNode) {
        eng::SpritePtr stencil = templateSprite(mask);
        made.clipNode = eng::ClippingNode::create(stencil);
        made.clipNode->setAlphaThreshold(0.2f);
        const eng::Size size = icon->getContentSize();
        made.clipNode->setPosition(size.width / 2, size.height / 2);
        icon->addChild(made.clipNode);
        made.head = eng::ImageView::create();
        made.head->ignoreContentAdaptWithSize(false);
        made.head->setContentSize(size);
        made.head->setProp(kClipModel, stencil);
        made.clipNode->addChild(made.head);
        icon->setProp("head", WeakView(made.head));
        icon->setProp("clipNode", WeakClip(made.clipNode));
    }
    cacheHeadIcon(made.head, address ? *address : G::MainGame().get<BaseDataMgr>().headurl,
                  defaultHead);
    return made;
}

std::optional<std::string> getHead(const std::optional<std::string>& address) {
    if (!address) return std::nullopt;
    // A cached picture answers at once; a download started here only fills the cache.
    auto answer = std::make_shared<std::optional<std::string>>();
    // The answer is shared because the callback may run after this function has returned.
    cache::get(*address, [answer](bool ok, const std::string& path) {
        if (ok) *answer = path;
    });
    return answer->value_or(kDefaultHead);
}

std::shared_ptr<std::vector<std::string>> getHeadTab(const std::vector<std::string>& addresses) {
    auto list = std::make_shared<std::vector<std::string>>(addresses.size(), kDefaultHead);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        // Entries start as the default and are filled in by index as files arrive; once the caller
        // drops the list, late answers do nothing.
        std::weak_ptr<std::vector<std::string>> weak = list;
        cache::get(addresses[i], [weak, i](bool ok, const std::string& path) {
            if (auto held = weak.lock(); held && ok) (*held)[i] = path;
        });
    }
    return list;
}

}  // namespace fw::tools
