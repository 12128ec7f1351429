/*
 * Adds behaviour to the engine's widgets, nodes and timelines from outside, through free functions
 * that take the object. What must outlast a call is stored on the object as named values: switch
 * state, design position, touch hooks and listener, and the pending passes of playEx. Click and
 * lifecycle handlers read those values when an event arrives, and reach their object through the
 * sender or a weak pointer. Switch buttons are built on onClicked and share its click sound. The
 * timeline functions find their frame range through getAnimationInfo; an unknown name throws where
 * something must be played or hooked and gives nothing where a value is asked.
 */
#include "app/tools/ccfix.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/tools/Formatting.h"
#include "app/tools/Utilities.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/SpriteFrame.h"

namespace fw::ccfix {

namespace {

using Res = eng::Widget::TextureResType;

// The frame cache is asked first, so a cached frame wins over a file of the same name; a name
// found in neither place counts as a file.
Res frameOrFile(const std::string& name) {
    return eng::SpriteFrameCache::getInstance().getSpriteFrameByName(name) ? Res::PLIST
                                                                           : Res::LOCAL;
}

// The reverse order of frameOrFile: a file wins over a frame of the same name, and a name that is
// no file is taken as a frame.
Res fileOrFrame(const std::string& name) {
    return eng::FileUtils::getInstance().isFileExist(name) ? Res::LOCAL : Res::PLIST;
}

// All three looks get the same image, so the button shows its state while pressed or disabled too.
// It tells no callback; that is left to the click handler in asSwitch.
void applySwitch(eng::Button& button, bool on, const std::string& onImage,
                 const std::string& offImage) {
    const std::string& image = on ? onImage : offImage;
    const Res type = fileOrFrame(image);
    button.loadTextureDisabled(image, type);
    button.loadTextureNormal(image, type);
    button.loadTexturePressed(image, type);
    button.setProp(kSwitchState, on);
}

// The passes of playEx that are still to run on a timeline, kept on its node.
struct PlayPass {
    int start = 0;
    // The last frame is also the key by which the frame callback in playEx finds the passes it has
    // to count.
    int end = 0;
    // Goes down by one at each arrival at the last frame, and the pass is over at 0 or below. A
    // count of 2.5 goes 1.5, 0.5, -0.5 and so plays three times.
    double left = 0;
    std::function<void()> done;
};
using PlayPasses = std::vector<PlayPass>;
constexpr const char* kPlayPasses = "playExPasses";
constexpr const char* kPlayExKey = "playEx";

[[noreturn]] void noAnimation(const std::string& name) {
    throw std::runtime_error("AnimationInfo (" + name + ") not exists.");
}

// Turns the empty answer of getAnimationInfo into a throw. Callers use it before they touch the
// timeline, so an unknown name leaves the timeline as it was.
eng::AnimationInfo namedAnimation(const eng::Timeline& timeline, const std::string& name) {
    auto info = getAnimationInfo(timeline, name);
    if (!info) noAnimation(name);
    return *info;
}

}  // namespace

// ---- buttons

void asSwitch(eng::Button& button, bool initial, const std::string& onImage,
              const std::string& offImage, std::function<void(bool)> callback) {
    // The first look is set without telling the callback, which hears of clicks only.
    applySwitch(button, initial, onImage, offImage);
    onClicked(button, [onImage, offImage, callback](eng::Widget& w) {
        auto& b = static_cast<eng::Button&>(w);
        // Read from the button at each click, not captured, so a `bOpen` set elsewhere in the
        // meantime is respected.
        const bool state = !b.propOr<bool>(kSwitchState, false);
        applySwitch(b, state, onImage, offImage);
        // Called after the look and the stored state have changed, so the callback finds the
        // button already in its new state.
        if (callback) callback(state);
    });
}

void loadTexturesEx(eng::Button& button, const std::string& normal, const std::string& pressed,
                    const std::string& disabled) {
    if (!normal.empty()) button.loadTextureNormal(normal, frameOrFile(normal));
    if (!pressed.empty()) button.loadTexturePressed(pressed, frameOrFile(pressed));
    if (!disabled.empty()) button.loadTextureDisabled(disabled, frameOrFile(disabled));
}

// ---- check boxes

void addEventListenerWithText(eng::CheckBox& box, CheckCallback callback) {
    // The text's listener is held by a child of the box; a strong pointer here would form a cycle
    // and keep the box alive for ever. The box must be owned by a shared pointer, or the lock
    // below fails and clicks on the text do nothing.
    std::weak_ptr<eng::Node> weak = box.weak_from_this();
    for (const eng::NodePtr& child : box.getChildren()) {
        auto* text = dynamic_cast<eng::Text*>(child.get());
        if (!text) continue;
        // Copied once: enabling or disabling the box later does not reach its texts, and neither
        // do texts added after this call.
        text->setTouchEnabled(box.isTouchEnabled());
        text->addClickEventListener([weak, callback](eng::Node*) {
            auto self = weak.lock();
            if (!self) return;
            auto& b = static_cast<eng::CheckBox&>(*self);
            b.setSelected(!b.isSelected());
            if (callback) callback(b, std::nullopt);
        });
    }
    box.addEventListener([callback](eng::Node* sender, int event) {
        if (callback) callback(*static_cast<eng::CheckBox*>(sender), event);
    });
}

// ---- any widget

eng::Widget& onTouched(eng::Widget& widget, std::function<void(eng::Widget&, Phase)> callback,
                       bool mute) {
    widget.addTouchEventListener([callback, mute](eng::Node* sender, Phase phase) {
        // Only ENDED makes the sound, so a cancelled touch stays silent.
        if (phase == Phase::ENDED && !mute) tools::playPressButtonSound();
        if (callback) callback(*static_cast<eng::Widget*>(sender), phase);
    });
    return widget;
}

eng::Widget& onClicked(eng::Widget& widget, std::function<void(eng::Widget&)> callback, bool mute) {
    widget.addClickEventListener([callback, mute](eng::Node* sender) {
        if (!mute) tools::playPressButtonSound();
        if (callback) callback(*static_cast<eng::Widget*>(sender));
    });
    return widget;
}

// ---- edit boxes and text fields

void setString(eng::EditBox& box, const std::string& text) {
    box.setText(text);
}

const std::string& getString(const eng::EditBox& box) {
    return box.getText();
}

void onTextChange(eng::EditBox& box, std::function<void()> callback) {
    box.setHandler([callback](const std::string& event, eng::EditBox&) {
        // Other events of the box are dropped here, so the callback needs no test of its own.
        if (event == "changed" && callback) callback();
    });
}

const std::string& getText(const eng::TextField& field) {
    return field.getString();
}

const eng::Color4B& getFontColor(const eng::TextField& field) {
    return field.getTextColor();
}

void onTextChange(eng::TextField& field, std::function<void()> callback) {
    using Event = eng::TextField::EventType;
    field.addEventListener([callback](eng::Node*, int event) {
        // The listener gets the event as a plain int, hence the casts; events other than insertion
        // and deletion do not count as a change.
        const bool edit = event == static_cast<int>(Event::INSERT_TEXT) ||
                          event == static_cast<int>(Event::DELETE_BACKWARD);
        if (edit && callback) callback();
    });
}

eng::EditBoxPtr convertToEditBox(eng::TextField& field,
                                 std::optional<eng::EditBox::InputMode> mode) {
    auto box = eng::EditBox::create(field.getContentSize());
    box->setName(field.getName());
    box->setPosition(field.getPosition());
    box->setAnchorPoint(field.getAnchorPoint());
    box->setPlaceHolder(field.getPlaceHolder());
    box->setPlaceholderFont(kEditBoxFont, field.getFontSize());
    box->setPlaceholderFontColor(field.getTextColor());
    box->setText(field.getString());
    box->setFont(kEditBoxFont, field.getFontSize());
    box->setFontColor(field.getTextColor());
    box->setMaxLength(field.getMaxLength());
    box->setInputMode(mode.value_or(eng::EditBox::InputMode::SINGLE_LINE));
    box->setInputFlag(field.isPasswordEnabled() ? eng::EditBox::InputFlag::PASSWORD
                                                : eng::EditBox::InputFlag::SENSITIVE);
    // A field without a parent is only copied: the new box is then attached nowhere and lives by
    // the returned pointer.
    if (eng::Node* parent = field.getParent()) {
        // The parent may hold the last reference to the field. This one keeps the field alive
        // through removeFromParent, which runs on the field itself.
        auto keep = field.shared_from_this();
        parent->addChild(box);
        field.removeFromParent();
    }
    return box;
}

eng::LabelPtr convertLabelTTF(eng::Text& text) {
    auto label = eng::Label::createWithTTF("", text.getFontName(), text.getFontSize());
    label->setName(text.getName());
    label->setPosition(text.getPosition());
    label->setAnchorPoint(text.getAnchorPoint());
    label->setTextColor(text.getTextColor());
    if (eng::Node* parent = text.getParent()) {
        // Keeps the text alive while it is taken from its parent, as in convertToEditBox.
        auto keep = text.shared_from_this();
        parent->addChild(label);
        text.removeFromParent();
    }
    return label;
}

// ---- any node

void autoAdaptiveChildren(eng::Node& node, std::string_view mode) {
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    const float sx = screen.width / 750.f;
    const float sy = screen.height / 1334.f;
    for (const eng::NodePtr& child : node.getChildren()) {
        // The design place is recorded on the first call only, and later calls scale from it, so
        // repeated calls do not add up. On a screen 1125 wide, x = 100 becomes 150, and a second
        // call gives 150 again, not 225.
        if (!child->hasProp(kStudioPos)) child->setProp(kStudioPos, child->getPosition());
        eng::Vec2 design = child->propOr(kStudioPos, child->getPosition());
        // Starts from the present place, so with "width" or "height" the other axis keeps what it
        // has, including the result of an earlier call.
        eng::Vec2 p = child->getPosition();
        if (mode == "width") {
            p.x = design.x * sx;
        } else if (mode == "height") {
            p.y = design.y * sy;
        } else {
            p = {design.x * sx, design.y * sy};
        }
        child->setPosition(p);
    }
}

bool registerTouchEvent(eng::Node& node, bool swallow) {
    // The handler set below belongs to the node, so it may hold the node only weakly; otherwise
    // the node would own itself.
    std::weak_ptr<eng::Node> weak = node.weak_from_this();
    // Fetches the hooks anew at each event, so they may be set or replaced after registration. It
    // returns a copy, so a hook that replaces `touchHooks` does not destroy the function being
    // run.
    auto hooks = [weak]() -> TouchHooks {
        auto n = weak.lock();
        const TouchHooks* h = n ? n->prop<TouchHooks>(kTouchHooks) : nullptr;
        return h ? *h : TouchHooks{};
    };
    auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    node.setLifecycleHandler([weak, hooks, call, swallow](eng::Node::Event event) {
        auto n = weak.lock();
        if (!n) return;
        using Event = eng::Node::Event;
        switch (event) {
            case Event::Enter:
                call(hooks().onEnter);
                break;
            case Event::EnterTransitionFinish: {
                auto listener = eng::TouchListener::create();
                listener->setSwallowTouches(swallow);
                listener->onTouchBegan = [hooks](eng::Touch& t) {
                    auto began = hooks().onTouchBegan;
                    // Without an onTouchBegan hook the answer is false, which declines the touch.
                    return began && began(t);
                };
                listener->onTouchMoved = [hooks](eng::Touch& t) {
                    if (auto moved = hooks().onTouchMoved) moved(t);
                };
                listener->onTouchEnded = [hooks](eng::Touch& t) {
                    if (auto ended = hooks().onTouchEnded) ended(t);
                };
                // Unlike the other touch hooks, this one is connected only if it is present at
                // this moment; setting it later has no effect until the node enters again.
                if (hooks().onTouchCancelled) {
                    listener->onTouchCancelled = [hooks](eng::Touch& t) {
                        if (auto cancelled = hooks().onTouchCancelled) cancelled(t);
                    };
                }
                // Stored before the hook runs, so the hook can already find the listener; Exit
                // needs it to unregister.
                n->setProp(kListener, listener);
                eng::Director::getInstance()
                    ->getEventDispatcher()
                    .addTouchListenerWithSceneGraphPriority(listener, n.get());
                call(hooks().onEnterTransitionFinish);
                break;
            }
            case Event::ExitTransitionStart:
                call(hooks().onExitTransitionStart);
                break;
            case Event::Exit:
                // There is no listener when the node leaves before its entering transition has
                // finished; then only the hook is called.
                if (auto* listener = n->prop<eng::TouchListenerPtr>(kListener)) {
                    eng::Director::getInstance()->getEventDispatcher().removeTouchListener(
                        *listener);
                    n->removeProp(kListener);
                }
                call(hooks().onExit);
                break;
            case Event::Cleanup:
                call(hooks().onCleanup);
                break;
        }
    });
    return true;
}

// ---- sprites

eng::SpritePtr clone(const eng::Sprite& sprite) {
    // Only the sprite frame is shared with the new sprite; place, scale, colour and children are
    // not carried over.
    return eng::Sprite::createWithSpriteFrame(sprite.getSpriteFrame());
}

void loadTexture(eng::Sprite& sprite, const std::string& file) {
    sprite.setTexture(file);
}

// ---- timelines

std::optional<eng::AnimationInfo> getAnimationInfo(const eng::Timeline& timeline,
                                                   const std::string& name) {
    // The unnamed range is built here, from frame 0 to the timeline's duration, so an empty name
    // is never unknown.
    if (name.empty()) return eng::AnimationInfo{"", 0, timeline.getDuration()};
    if (!timeline.IsAnimationInfoExists(name)) return std::nullopt;
    return timeline.getAnimationInfo(name);
}

void setAnimationEndCallFunc(eng::Timeline& timeline, const std::string& name,
                             std::function<void()> callback) {
    const eng::AnimationInfo info = namedAnimation(timeline, name);
    timeline.addFrameEndCallFunc(info.endIndex, name, std::move(callback));
}

void playEx(eng::Timeline& timeline, const std::string& name, double count,
            std::function<void()> callback) {
    // Written as a negation so that NaN is refused too; `count < 0` would let it through.
    if (!(count >= 0)) {
        throw std::runtime_error("PlayCount (" + tools::plainNumber(count) + ") error.");
    }
    // Looked up before the test for 0, so an unknown name throws even when nothing would be
    // played.
    const eng::AnimationInfo info = namedAnimation(timeline, name);
    if (count == 0) return;
    // An endless loop has no last pass, so no pass is recorded and the callback is not used.
    if (std::isinf(count)) {
        timeline.gotoFrameAndPlay(info.startIndex, info.endIndex, true);
        return;
    }
    std::shared_ptr<PlayPasses> passes;
    if (eng::Node* target = timeline.getTarget()) {
        // Calls whose timelines share a target share this list, so a new call joins the passes
        // still pending instead of replacing them.
        if (auto* held = target->prop<std::shared_ptr<PlayPasses>>(kPlayPasses)) passes = *held;
        if (!passes) {
            passes = std::make_shared<PlayPasses>();
            target->setProp(kPlayPasses, passes);
        }
    } else {
        passes = std::make_shared<PlayPasses>();
    }
    passes->push_back({info.startIndex, info.endIndex, count, std::move(callback)});
    // One callback per last frame counts every pass that ends there, so that each call keeps
    // its own count; the timeline owns it, so it outlives every call of it.
    eng::Timeline* tl = &timeline;
    std::weak_ptr<PlayPasses> weak = passes;
    const int end = info.endIndex;
    timeline.addFrameEndCallFunc(end, kPlayExKey, [tl, weak, end] {
        auto held = weak.lock();
        if (!held) return;
        std::vector<std::function<void()>> finished;
        const PlayPass* again = nullptr;
        for (PlayPass& pass : *held) {
            if (pass.end != end) continue;
            // With passes of 1 and 3 ending on the same frame, the first arrival finishes the one
            // and leaves the other at 2.
            if (--pass.left <= 0) {
                finished.push_back(std::move(pass.done));
                pass.done = nullptr;
            }
        }
        std::erase_if(*held, [end](const PlayPass& p) { return p.end == end && p.left <= 0; });
        // Searched for only after the erase, which moves elements and would leave an earlier
        // pointer on the wrong pass. The last match wins, so the replay uses the start frame of
        // the latest call.
        for (const PlayPass& pass : *held) {
            if (pass.end == end) again = &pass;
        }
        if (again) {
            tl->gotoFrameAndPlay(again->start, again->end, false);
        } else {
            tl->removeFrameEndCallFunc(end, kPlayExKey);
        }
        // Run last and from a local list, because a callback may call playEx itself. That adds to
        // the shared passes, which would upset the loops above, and starts the timeline, which the
        // replay above would otherwise override.
        for (auto& done : finished) {
            if (done) done();
        }
    });
    timeline.gotoFrameAndPlay(info.startIndex, info.endIndex, false);
}

std::optional<float> getDuration(const eng::Timeline& timeline, const std::string& name) {
    auto info = getAnimationInfo(timeline, name);
    // A speed of 0 or below has no meaningful length, and leaving here also keeps the division
    // below from dividing by zero.
    if (!info || timeline.getTimeSpeed() <= 0.f) return std::nullopt;
    return static_cast<float>(info->endIndex - info->startIndex) / eng::Timeline::kFramesPerSecond /
           timeline.getTimeSpeed();
}

// ---- general

eng::Size sizeAdd(const eng::Size& a, const eng::Size& b) {
    return {a.width + b.width, a.height + b.height};
}

void runActions(eng::Node& node, const std::vector<Step>& steps) {
    if (steps.empty()) return;
    std::vector<eng::FiniteActionPtr> actions;
    for (const Step& step : steps) {
        if (const float* seconds = std::get_if<float>(&step)) {
            actions.push_back(eng::DelayTime::create(*seconds));
        } else if (const auto* fn = std::get_if<std::function<void()>>(&step)) {
            // A null action is left out instead of being put into the sequence.
            actions.push_back(eng::CallFunc::create(*fn));
        } else if (const auto& action = std::get<eng::FiniteActionPtr>(step)) {
            actions.push_back(action);
        }
    }
    node.runAction(eng::Sequence::create(std::move(actions)));
}

}  // namespace fw::ccfix
