/*
 * Builds a scrolling text page from a table of sections. The layout's list holds one title row and
 * one paragraph row as models; they are taken out first, the list is emptied, and a clone is added
 * for each title and paragraph. Paragraph rows are sized by hand from the measured text, and one
 * layout pass at the end places them all.
 */
#include "app/lobby/popui/TextPages.h"

#include <cmath>

#include "app/tools/PopupAnimation.h"
#include "app/tools/Utilities.h"
#include "app/tools/ccfix.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<UserAgreementLayer> agreement(UserAgreementLayer::kPath);
const RegisterView<PrivacyExplainLayer> privacy(PrivacyExplainLayer::kPath);

// Takes a template row out of the list, keeping it for the copies.
eng::NodePtr takeOut(eng::ListView& list, const char* name) {
    eng::Node* found = list.getChildByName(name);
    if (!found) return nullptr;
    // The owning pointer is taken before the removal, which could otherwise destroy the node while
    // it is still needed as a model.
    eng::NodePtr kept = found->self();
    list.removeChild(found, false);
    return kept;
}

eng::NodePtr titleRow(const eng::Node& model, const std::string& title) {
    eng::NodePtr row = model.clone();
    if (auto* label = dynamic_cast<eng::Text*>(row->getChildByName("Text_title"))) {
        label->setString(title);
    }
    return row;
}

// A row as high as the paragraph's lines when it wraps within the list's width.
eng::NodePtr paragraphRow(const eng::Node& model, const std::string& paragraph, float width) {
    eng::NodePtr row = model.clone();
    auto* label = dynamic_cast<eng::Text*>(row->getChildByName("Text_content"));
    if (!label) return row;
    label->setString(paragraph);
    // Measured while the label still sizes itself to its text; the fixed area set below would
    // change the result.
    eng::Size line = label->getAutoRenderSize();
    // The unwrapped width decides the row count: text 1200 wide and 24 high in a list 500 wide
    // needs 2.4 rows, rounded up to 3, so the row is 72 high. A list without width gives height 0.
    float rows = width > 0 ? std::ceil(line.width / width) : 0;
    eng::Size size{width, rows * line.height};
    row->setContentSize(size);
    label->ignoreContentAdaptWithSize(false);
    label->setTextAreaSize(size);
    label->setContentSize(size);
    return row;
}

}  // namespace

// Only a reference to the table is kept, so the table must outlive the page.
TextPageLayer::TextPageLayer(std::string name, std::string path, std::string layout,
                             const TextTable& text)
    : ViewBase(std::move(name), std::move(path)), text_(text) {
    RESOURCE_FILENAME = std::move(layout);
}

void TextPageLayer::onCreate(const EventArgs& /*args*/) {
    if (eng::Node* root = getResourceNode()) {
        // Centred so that scaling in the open animation works from the middle of the page.
        root->setAnchorPoint({0.5f, 0.5f});
    }
    initView();
}

void TextPageLayer::onEnterTransitionFinish() {
    tools::viewScaleAction(this, {}, 1);
}

void TextPageLayer::onBtnClose() {
    tools::playPressButtonSound();
    closeView();
}

void TextPageLayer::initView() {
    eng::Node* root = getResourceNode();
    eng::Node* panel = root ? root->getChildByName("Panel_content") : nullptr;
    if (!panel) return;
    if (auto* close = dynamic_cast<eng::Widget*>(panel->getChildByName("Button_close"))) {
        close->addClickEventListener([this](eng::Node*) { onBtnClose(); });
    }
    auto* list = dynamic_cast<eng::ListView*>(panel->getChildByName("ListView_explain"));
    if (!list) return;
    float width = list->getContentSize().width;
    // Both models must be out before removeAllItems, which would drop them with the rest.
    eng::NodePtr titleModel = takeOut(*list, "Panel_title");
    eng::NodePtr contentModel = takeOut(*list, "Panel_content");
    list->setScrollBarEnabled(false);
    list->removeAllItems();
    // If either model is missing the page stays an empty list.
    if (!titleModel || !contentModel) return;
    for (const auto& section : text_) {
        if (!section.title.empty()) list->pushBackCustomItem(titleRow(*titleModel, section.title));
        for (const auto& paragraph : section.contents) {
            list->pushBackCustomItem(paragraphRow(*contentModel, paragraph, width));
        }
    }
    list->doLayout();
}

// table() is static, so it can be called here before the base class is built.
UserAgreementLayer::UserAgreementLayer(std::string name, std::string path)
    : TextPageLayer(std::move(name), std::move(path), kLayout, table()) {}

PrivacyExplainLayer::PrivacyExplainLayer(std::string name, std::string path)
    : TextPageLayer(std::move(name), std::move(path), kLayout, table()) {}

}  // namespace fw
