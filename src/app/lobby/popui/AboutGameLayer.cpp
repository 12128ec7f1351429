/*
 * Styles the about page's text and wires its close button once the layout is loaded. The text
 * itself is not set here, and if the node is not found the page merely goes without the styling.
 */
#include "app/lobby/popui/AboutGameLayer.h"

#include "app/lobby/popui/PersonalParts.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<AboutGameLayer> registration(AboutGameLayer::kPath);

}  // namespace

AboutGameLayer::AboutGameLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
}

void AboutGameLayer::onCreate(const EventArgs& /*args*/) {
    if (auto* text = personal::partAs<eng::Text>(*this, "Text_content")) {
        text->setFontSize(kFontSize);
        text->setTextColor({182, 75, 0, 255});
    }
    personal::closeOnTap(*this, "Button_close");
}

}  // namespace fw
