/*
 * Keeps five stacked sprites and picks what is seen by switching their visibility, not by swapping
 * textures. Loading, selecting and press changes all end in refresh, which works the visibility
 * out afresh from the load flags, selected_ and the inherited bright_ and highlighted_. A tap
 * arrives in releaseUpEvent, which flips the selection, redraws and then reports the new state.
 */
#include "engine/ui/CheckBox.h"

#include "engine/ui/ImageView.h"

namespace eng {

namespace {
// Slots in images_ and loaded_. The background must stay at 0, because getVirtualRenderer in the
// header returns slot 0 by number.
constexpr int kBack = 0, kBackSelected = 1, kCross = 2, kBackDisabled = 3, kCrossDisabled = 4;
}  // namespace

std::shared_ptr<CheckBox> CheckBox::create() {
    return std::make_shared<CheckBox>();
}

std::shared_ptr<CheckBox> CheckBox::create(const std::string& background, const std::string& cross,
                                           TextureResType type) {
    auto c = create();
    c->loadTextures(background, "", cross, "", "", type);
    return c;
}

CheckBox::CheckBox() {
    for (int i = 0; i < 5; ++i) {
        images_[i] = Sprite::create();
        images_[i]->setAnchorPoint({0.5f, 0.5f});
        // Both crosses get -1 and the three backgrounds -2, so a cross lies over whichever
        // background is shown.
        addProtectedChild(images_[i], i == kCross || i == kCrossDisabled ? -1 : -2);
    }
    setTouchEnabled(true);
    refresh();
}

void CheckBox::load(int index, const std::string& file, TextureResType type) {
    // Overwritten on every load: an empty name or an unknown sprite frame clears the flag, and the
    // next refresh hides that sprite.
    loaded_[index] = loadSpriteImage(*images_[index], file, type);
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    load(kBack, background, type);
    load(kBackSelected, backgroundSelected, type);
    load(kCross, cross, type);
    load(kBackDisabled, backgroundDisabled, type);
    load(kCrossDisabled, crossDisabled, type);
    updateContentSizeFromRenderer();
    refresh();
}

void CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    load(kBack, file, type);
    updateContentSizeFromRenderer();
    refresh();
}

void CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    // No size update here, as getNormalSize looks at the background alone.
    load(kCross, file, type);
    refresh();
}

void CheckBox::setSelected(bool on) {
    selected_ = on;
    refresh();
}

Size CheckBox::getNormalSize() const {
    return loaded_[kBack] ? imageNaturalSize(*images_[kBack], customSize_) : customSize_;
}

void CheckBox::onSizeChanged() {
    const Size& s = getContentSize();
    for (auto& img : images_) {
        img->setPosition(s.width / 2, s.height / 2);
        if (img->getTexture() && img->getTexture()->isMissing()) img->setContentSize(s);
    }
}

void CheckBox::refresh() {
    const bool disabled = !bright_;
    // The plain background gives way only to a variant that is loaded. A disabled box with no
    // disabled background therefore still shows this one.
    images_[kBack]->setVisible(loaded_[kBack] && !(disabled && loaded_[kBackDisabled]) &&
                               !(highlighted_ && loaded_[kBackSelected]));
    // Follows the press (highlighted_), not selected_: it shows while a finger is down, whether or
    // not the box is ticked.
    images_[kBackSelected]->setVisible(loaded_[kBackSelected] && highlighted_ && !disabled);
    images_[kBackDisabled]->setVisible(loaded_[kBackDisabled] && disabled);
    images_[kCross]->setVisible(selected_ && loaded_[kCross] &&
                                !(disabled && loaded_[kCrossDisabled]));
    images_[kCrossDisabled]->setVisible(selected_ && disabled && loaded_[kCrossDisabled]);
}

void CheckBox::releaseUpEvent() {
    // Listeners may drop the last reference to this box, so `keep` holds it until the final event
    // has been sent.
    auto keep = weak_from_this().lock();
    Widget::releaseUpEvent();
    setSelected(!selected_);
    // Sent after the flip, so a listener that calls isSelected sees the new value.
    fireEvent(static_cast<int>(selected_ ? EventType::SELECTED : EventType::UNSELECTED));
}

void CheckBox::copySpecialProperties(const Widget& from) {
    const auto& c = static_cast<const CheckBox&>(from);
    for (int i = 0; i < 5; ++i) {
        // The old sprite is removed before its pointer is replaced, else it would stay attached as
        // a child. The depths must match those of the constructor.
        removeProtectedChild(images_[i].get());
        images_[i] = std::static_pointer_cast<Sprite>(c.images_[i]->clone());
        addProtectedChild(images_[i], i == kCross || i == kCrossDisabled ? -1 : -2);
        loaded_[i] = c.loaded_[i];
    }
    selected_ = c.selected_;
    refresh();
}

}  // namespace eng
