/*
 * Builds markup fragments for the offer popups and turns a layout label into a rich-text line. The
 * strings from accent and icon can be joined into the markup that lineInPlaceOf lays out where the
 * label stood. The two remaining helpers report a failed reply and switch a group of buttons in
 * one call; nothing here keeps state of its own.
 */
#include "app/lobby/popui/OfferParts.h"

#include "G.h"
#include "app/network/cmd.h"
#include "app/tools/Formatting.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "mvc/AppBase.h"

namespace fw::offerui {

namespace {

constexpr const char* kAccentColour = "149,65,48";

}  // namespace

std::string accent(double value, std::optional<int> fontSize) {
    std::string attributes = kAccentColour;
    // With fontSize 30 the attributes read 149,65,48,30; without one they stop after the three
    // colour parts.
    if (fontSize) attributes += "," + std::to_string(*fontSize);
    return "<color " + attributes + ">" + tools::plainNumber(value) + "</color>";
}

std::string icon(const std::string& file, double scale) {
    return "<image " + tools::plainNumber(scale) + ">" + file + "</image>";
}

std::shared_ptr<RichTextFormat> lineInPlaceOf(eng::Node* label, float sizeDelta,
                                              const std::string& markup, eng::Vec2 anchor) {
    auto* text = dynamic_cast<eng::Text*>(label);
    if (!text || !text->getParent()) return nullptr;
    // The label is hidden, not removed, so its colour, size, position and parent can still be read
    // below.
    text->setVisible(false);
    const eng::Color4B& c = text->getTextColor();
    RichTextFormat::setFont(kFont);
    auto line = RichTextFormat::create(text->getFontSize() + sizeDelta, std::nullopt, 0.f,
                                       std::nullopt, std::nullopt, eng::Color3B{c.r, c.g, c.b});
    line->setData(markup);
    line->setAnchorPoint(anchor);
    line->setPosition(text->getPosition());
    text->getParent()->addChild(line, text->getLocalZOrder());
    return line;
}

void toastFailure(const NetReply& reply) {
    if (auto code = reply.errCode()) {
        G::app().showFadeOnTop(cmd::err(*code));
    } else {
        G::app().showFadeOnTop(cmd::socket(reply.code));
    }
}

void setEnabled(eng::Node* root, std::initializer_list<const char*> paths, bool on) {
    if (!root) return;
    for (const char* path : paths) {
        // A missing node and a node that is not a widget both come out of the cast as null and are
        // skipped.
        if (auto* w = dynamic_cast<eng::Widget*>(root->getChildByPath(path))) w->setEnabled(on);
    }
}

}  // namespace fw::offerui
