/*
 * Swaps a layout's text field for an edit box, either shown as it is or made invisible, with its
 * text drawn by a label and a caret in a clipping panel. The state of a drawn box hangs on the box
 * as shared extras, which the event handler and setTextEx look up again at each call. Typing goes
 * from the box's events to the screen's handler and then to the redraw. layout has to follow a
 * change of text, because it works from the label's new size.
 */
#include "app/tools/EditBoxReplacement.h"

#include <algorithm>

#include "app/tools/Utf8Text.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"

namespace fw::tools {

namespace {

constexpr const char* kExtras = "editBoxEx";
constexpr const char* kFont = "fonts/ziti.ttf";
constexpr const char* kDot = "\xE2\x97\x8F";  // ●
constexpr eng::Color3B kHolderColor{0xE5, 0xE5, 0xE5};
constexpr eng::Color4B kNativeHolderColor{146, 133, 116, 255};
constexpr int kBlinkTag = 0x0B11;

std::shared_ptr<EditBoxExtras> extrasOf(eng::EditBox& box) {
    return box.propOr<std::shared_ptr<EditBoxExtras>>(kExtras, nullptr);
}

std::shared_ptr<EditBoxExtras> makeExtras(eng::EditBox& box) {
    auto extras = extrasOf(box);
    if (!extras) {
        extras = std::make_shared<EditBoxExtras>();
        box.setProp(kExtras, extras);
    }
    return extras;
}

// What the label shows of the typed text: one dot per character of a password.
std::string shownText(const eng::EditBox& box) {
    if (box.getInputFlag() != eng::EditBox::InputFlag::PASSWORD) return box.getText();
    std::string dots;
    for (std::size_t i = 0, n = utf8text::chars(box.getText()).size(); i < n; ++i) dots += kDot;
    return dots;
}

void showPlaceholder(ConText& c) {
    c.label->setDefaultColor(c.holderColor);
    c.label->setOpacity(c.holderOpacity);
    c.label->setData(RichTextFormat::escape(c.placeHolder));
}

void showText(ConText& c, const eng::EditBox& box) {
    c.label->setDefaultColor(c.fontColor);
    c.label->setOpacity(255);
    c.label->setData(RichTextFormat::escape(shownText(box)));
}

void showCurrent(ConText& c, const eng::EditBox& box) {
    if (box.getText().empty())
        showPlaceholder(c);
    else
        showText(c, box);
}

// Keeps the end of the text and its last line in view, and puts the caret after it.
void layout(const EditBoxExtras& e) {
    ConText& c = *e.conText;
    const float w = c.label->getRaleW();
    // A label too wide for the field slides left: a field 200 wide and a label 250 wide give 200 -
    // 4 - 250 = -54. A short text gives a positive number, which min turns into 0. The 4 leaves
    // room for the caret.
    const float offsetX = std::min(e.size.width - 4 - w, 0.f);
    // A label 130 high in a field 100 high moves up by 30, which pushes its first lines out of the
    // panel and leaves the last one in view.
    const float offsetY = e.multiLine ? std::max(c.label->getH() - e.size.height, 0.f) : 0.f;
    c.label->setPosition(c.origin + eng::Vec2{offsetX, offsetY});
    const eng::Vec2 at = c.label->getPosition();
    const eng::Vec2 end = c.label->getLastLinePos();
    // Taking off the anchor's share of the width leads from the label's position to its left edge,
    // where the last line's end is added.
    c.cursor->setPosition(at.x - c.label->getAnchorPoint().x * w + end.x + 2,
                          at.y + end.y - e.fontSize / 2);
}

// Finds the running scene's backdrop by name or adds a hidden one, so the boxes of one scene share
// it. Null when no scene is running, which callers must allow for.
std::shared_ptr<ShelterLayer> sceneShelter() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (auto* found = dynamic_cast<ShelterLayer*>(scene->getChildByName(kEditShelterName)))
        return std::static_pointer_cast<ShelterLayer>(found->self());
    auto shelter = createShelterLayer(0);
    shelter->setVisible(false);
    shelter->setName(kEditShelterName);
    scene->addChild(shelter);
    return shelter;
}

void blink(eng::Text& cursor) {
    // A repeated start would otherwise stack a second blink on the first.
    cursor.stopActionByTag(kBlinkTag);
    cursor.setVisible(false);
    auto run = eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(0.5f), eng::Show::create(),
                               eng::DelayTime::create(0.5f), eng::Hide::create()}));
    run->setTag(kBlinkTag);
    cursor.runAction(run);
}

// Handles the events of a drawn box. The screen's handler runs before the redraw, so a text or
// font colour it changes is already in what the label shows.
void onDrawnBoxEvent(const std::string& event, eng::EditBox& box) {
    auto e = extrasOf(box);
    if (!e || !e->conText) return;
    ConText& c = *e->conText;
    if (event == "began" || event == "return") box.setPlaceHolder("");
    if (e->handler) e->handler(event, box);
    auto shelter = c.lay.lock();
    if (event == "began") {
        e->editing = true;
        if (shelter) shelter->setVisible(true);
        blink(*c.cursor);
        setTextEx(box, box.getText());
    } else if (event == "ended" || event == "return") {
        e->editing = false;
        showCurrent(c, box);
        c.cursor->stopActionByTag(kBlinkTag);
        c.cursor->setVisible(false);
        if (shelter) {
            // Drops a hide still waiting from an earlier event, since "ended" and "return" may
            // both arrive for one edit.
            shelter->stopAllActions();
            shelter->runAction(
                eng::Sequence::create({eng::DelayTime::create(0.1f), eng::Hide::create()}));
        }
    } else if (!e->editing && box.getText().empty()) {
        showPlaceholder(c);
    } else {
        // While editing, an emptied text is drawn as empty here; the placeholder comes back when
        // editing ends.
        showText(c, box);
    }
    layout(*e);
}

}  // namespace

EditBoxExtras* editBoxExtras(eng::EditBox& box) {
    return extrasOf(box).get();
}

// Boxes made without binding fail in two ways: a plain one has no extras at all, a drawn one has
// extras with bound left false.
bool bindEditBoxHandler(eng::EditBox& box, eng::EditBox::Handler handler) {
    auto e = extrasOf(box);
    if (!e || !e->bound) return false;
    e->handler = std::move(handler);
    return true;
}

void setTextEx(eng::EditBox& box, const std::string& text) {
    box.setText(text);
    auto e = extrasOf(box);
    if (!e || !e->conText) return;
    showCurrent(*e->conText, box);
    layout(*e);
}

eng::EditBoxPtr temptToEditBox(const std::shared_ptr<eng::TextField>& field,
                               const std::string& iconfile,
                               std::optional<eng::EditBox::InputFlag> inputFlag,
                               std::optional<eng::EditBox::InputMode> inputMode, bool bind) {
    if (!field) return nullptr;
    auto box = eng::EditBox::create(field->getContentSize(), iconfile);
    box->setPosition(field->getPosition());
    box->setAnchorPoint(field->getAnchorPoint());
    box->setName(field->getName());
    box->setLocalZOrder(field->getLocalZOrder());
    if (field->getMaxLength() > 0) box->setMaxLength(field->getMaxLength());
    const std::string placeholder = field->getPlaceHolder();
    box->setPlaceHolder(placeholder);
    box->setFont(field->getFontName(), field->getFontSize());
    box->setFontColor(field->getTextColor());
    box->setPlaceholderFontColor(kNativeHolderColor);
    if (inputFlag) box->setInputFlag(*inputFlag);
    box->setInputMode(inputMode.value_or(eng::EditBox::InputMode::SINGLE_LINE));
    if (bind) {
        makeExtras(*box)->bound = true;
        // The extras are looked up when an event comes, so a handler bound later through
        // bindEditBoxHandler is found too.
        box->setHandler([placeholder](const std::string& event, eng::EditBox& b) {
            if (event == "began") b.setPlaceHolder("");
            if (event == "return") b.setPlaceHolder(placeholder);
            if (auto e = extrasOf(b); e && e->handler) e->handler(event, b);
        });
    }
    // Read before the field is taken out, as it has no parent afterwards. A field without a parent
    // gives a box that the caller must add itself.
    eng::Node* parent = field->getParent();
    field->removeFromParent();
    if (parent) parent->addChild(box);
    return box;
}

eng::EditBoxPtr temptToEditBox1(const EditBoxRecord& record) {
    const auto& field = record.textField;
    if (!field) return nullptr;
    const eng::Size size = field->getContentSize();
    const eng::Vec2 corner{field->getPositionX() - field->getAnchorPoint().x * size.width,
                           field->getPositionY() - field->getAnchorPoint().y * size.height};
    const float fontSize = field->getFontSize();
    const eng::Color4B fieldColor = field->getTextColor();
    eng::Node* parent = field->getParent();
    eng::EditBoxPtr box =
        temptToEditBox(field, record.iconfile, record.inputFlag, record.inputMode, false);

    auto e = makeExtras(*box);
    e->size = size;
    e->fontSize = fontSize;
    const float lineHeight = fontSize + 5;
    // Multi-line means room for two lines: font size 24 gives a line height of 29, so a field from
    // 58 high wraps its text.
    e->multiLine = size.height >= 2 * lineHeight;

    auto panel = eng::Layout::create();
    panel->setClippingEnabled(true);
    panel->setContentSize(size);
    panel->setPosition(corner);
    if (parent) parent->addChild(panel);

    auto c = std::make_shared<ConText>();
    e->conText = c;
    c->placeHolder = field->getPlaceHolder();
    c->holderColor = record.holderColor.value_or(kHolderColor);
    // Clamped before the cast, as 300 would otherwise wrap round to 44.
    c->holderOpacity = static_cast<std::uint8_t>(std::clamp(record.holderOpacity, 0, 255));
    c->fontColor =
        record.fontColor.value_or(eng::Color3B{fieldColor.r, fieldColor.g, fieldColor.b});
    RichTextFormat::setFont(kFont);
    RichTextFormat::Config config;
    config.fontSize = fontSize;
    // A single-line text gets a width it will hardly reach, so that it runs on in one line and
    // layout can slide it.
    config.maxWidth = e->multiLine ? size.width - 2 : 65535.f;
    config.lineHeight = fontSize;
    config.sectionHeight = lineHeight;
    config.defaultColor = c->fontColor;
    c->label = RichTextFormat::create(config);
    c->label->setCascadeOpacityEnabled(true);
    panel->addChild(c->label);

    auto shelter = sceneShelter();
    c->lay = shelter;

    const bool centred = record.bCenter && !e->multiLine;
    // Centres a single line: height 40 and font size 24 give 40 + (24 - 40) / 2 = 32, so the line
    // fills 8 to 32.
    const float top = e->multiLine ? size.height : size.height + (fontSize - size.height) / 2;
    const eng::Vec2 anchor{centred ? 0.5f : 0.f, 1.f};
    c->label->setAnchorPoint(anchor);
    c->origin = {anchor.x * size.width, top};
    c->label->setPosition(c->origin);

    c->cursor = eng::Text::create("|", kFont, fontSize);
    c->cursor->setAnchorPoint({0.5f, 0.5f});
    c->cursor->setColor(c->fontColor);
    c->cursor->setVisible(false);
    panel->addChild(c->cursor);

    showPlaceholder(*c);
    std::weak_ptr<ShelterLayer> weakShelter = shelter;
    // The backdrop is a child of the scene and not of the panel, so it has to be removed
    // separately when the label leaves.
    c->label->setLifecycleHandler([weakShelter](eng::Node::Event event) {
        if (event != eng::Node::Event::Exit) return;
        if (auto lay = weakShelter.lock()) lay->removeFromParent();
    });

    box->setFontSize(1);
    box->setOpacity(0);
    // With bind false no event redraws the label; only setTextEx does.
    if (record.bind.value_or(true)) {
        e->bound = true;
        box->setHandler(onDrawnBoxEvent);
    }
    layout(*e);
    return box;
}

}  // namespace fw::tools
