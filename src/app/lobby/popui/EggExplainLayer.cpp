/*
 * Lays out a page of rules: it turns off the list's scroll bar and spaces out its text items, and
 * without a list the page stays as the layout made it.
 */
#include "app/lobby/popui/EggExplainLayer.h"

#include "engine/ui/Label.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {
const RegisterView<EggExplainLayer> registration(EggExplainLayer::kPath);
}  // namespace

EggExplainLayer::EggExplainLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) { closeView(); });
}

void EggExplainLayer::onCreate(const EventArgs& /*args*/) {
    auto* list = dynamic_cast<eng::ListView*>(getResourceNode()->getChildByName("list"));
    if (!list) return;
    list->setScrollBarEnabled(false);
    for (eng::Node* item : list->getItems()) {
        // Other kinds of item are passed over; a font size of 24 gives a line height of 54.
        if (auto* text = dynamic_cast<eng::Text*>(item))
            text->getLabel()->setLineHeight(text->getFontSize() + kLineGap);
    }
}

}  // namespace fw
