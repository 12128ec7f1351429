// Operations of the system's own on the engine's widgets and nodes, called on any object of
// that kind: switch buttons, textures taken from sprite frames or files, click and touch
// handlers with the click sound, one text interface for edit boxes and text fields,
// layout texts turned into labels and text fields into edit boxes, children re-laid for the
// screen size, a touch hook on plain nodes, and timeline playback by name and count. Nothing
// is kept beyond the named values set on the objects.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Timeline.h"

namespace fw::ccfix {

constexpr const char* kClickSound = "sound/click.mp3";
// Named values set on the objects.
constexpr const char* kSwitchState = "bOpen";      // bool, on a switch button
constexpr const char* kStudioPos = "studioPos";    // eng::Vec2, the design position
constexpr const char* kTouchHooks = "touchHooks";  // TouchHooks, read by registerTouchEvent
constexpr const char* kListener = "_listener";     // eng::TouchListenerPtr

// ---- buttons

// Makes the button an on/off switch: the state's image (on or off) for all three looks, the
// state kept as `bOpen`; a click (with the sound) flips it and tells the callback.
void asSwitch(eng::Button& button, bool initial, const std::string& onImage,
              const std::string& offImage, std::function<void(bool state)> callback);
// Loads each named image for its look, as a sprite frame when the cache holds a frame of
// that name, else as a file; looks without a name keep their image.
void loadTexturesEx(eng::Button& button, const std::string& normal, const std::string& pressed = {},
                    const std::string& disabled = {});

// ---- check boxes

// The check box's text children toggle it too; the callback hears (check box, event kind)
// from the check box and (check box, nothing) from a text.
using CheckCallback = std::function<void(eng::CheckBox& box, std::optional<int> event)>;
void addEventListenerWithText(eng::CheckBox& box, CheckCallback callback);

// ---- any widget

using Phase = eng::Widget::TouchEventType;
// A touch listener: at ENDED the click sound unless muted, then the callback, every phase.
eng::Widget& onTouched(eng::Widget& widget, std::function<void(eng::Widget&, Phase)> callback,
                       bool mute = false);
// A click listener: the click sound unless muted, then the callback.
eng::Widget& onClicked(eng::Widget& widget, std::function<void(eng::Widget&)> callback,
                       bool mute = false);

// ---- edit boxes and text fields

void setString(eng::EditBox& box, const std::string& text);
const std::string& getString(const eng::EditBox& box);
// Calls back (without arguments) at every change; replaces the box's earlier handler.
void onTextChange(eng::EditBox& box, std::function<void()> callback);
const std::string& getText(const eng::TextField& field);
const eng::Color4B& getFontColor(const eng::TextField& field);
// Calls back whenever text is inserted into or deleted from the field.
void onTextChange(eng::TextField& field, std::function<void()> callback);
// Replaces the field by a native edit box of its size, name, place, placeholder, font size,
// colour and length limit, in "simhei"; single line unless a mode is given.
eng::EditBoxPtr convertToEditBox(eng::TextField& field,
                                 std::optional<eng::EditBox::InputMode> mode = std::nullopt);
constexpr const char* kEditBoxFont = "simhei";

// Replaces the text widget by an empty TTF label of its font, size, name, place, anchor
// and colour; the caller sets the text.
eng::LabelPtr convertLabelTTF(eng::Text& text);

// ---- any node

// Places the children for the screen size from their design places: "width" scales x by
// the screen width / 750, "height" y by the screen height / 1334, any other mode both.
void autoAdaptiveChildren(eng::Node& node, std::string_view mode = {});

// What registerTouchEvent calls on the node, each when present (set as `touchHooks`).
struct TouchHooks {
    std::function<void()> onEnter;
    std::function<void()> onEnterTransitionFinish;
    std::function<void()> onExitTransitionStart;
    std::function<void()> onExit;
    std::function<void()> onCleanup;
    std::function<bool(eng::Touch&)> onTouchBegan;
    std::function<void(eng::Touch&)> onTouchMoved;
    std::function<void(eng::Touch&)> onTouchEnded;
    std::function<void(eng::Touch&)> onTouchCancelled;
};
// Hooks the node's life cycle to its TouchHooks: once on screen it gets a one-by-one touch
// listener (`_listener`, swallowing when asked), removed when it leaves. True.
bool registerTouchEvent(eng::Node& node, bool swallow = false);

// ---- sprites

eng::SpritePtr clone(const eng::Sprite& sprite);
void loadTexture(eng::Sprite& sprite, const std::string& file);

// ---- timelines

// An empty name: the whole timeline; a known name: its range; else nothing.
std::optional<eng::AnimationInfo> getAnimationInfo(const eng::Timeline& timeline,
                                                   const std::string& name = {});
// A callback at the animation's last frame, under its name. Throws "AnimationInfo (<name>)
// not exists." for a name the timeline does not have.
void setAnimationEndCallFunc(eng::Timeline& timeline, const std::string& name,
                             std::function<void()> callback);
// Plays the animation `count` times (infinity: looped for ever; 0: nothing), then calls
// back. Throws "PlayCount (<count>) error." below 0, and for an unknown name as above.
void playEx(eng::Timeline& timeline, const std::string& name, double count = 1,
            std::function<void()> callback = {});
// The animation's length in seconds at the timeline's speed (the whole timeline for an
// empty name); nothing for an unknown name or a stopped timeline.
std::optional<float> getDuration(const eng::Timeline& timeline, const std::string& name = {});

// ---- general

eng::Size sizeAdd(const eng::Size& a, const eng::Size& b);
// The steps in sequence on the node: a number waits that many seconds, a function is
// called, an action runs. Nothing for no steps.
using Step = std::variant<float, std::function<void()>, eng::FiniteActionPtr>;
void runActions(eng::Node& node, const std::vector<Step>& steps);

}  // namespace fw::ccfix
