/*
 * Puts two rich-text labels in the places of the layout's texts t1 and t3. onCreate() hides each
 * of these, takes its position and font size for the label, and keeps the label in lines_ for
 * line() to hand out. Without the frame or t1 nothing is made.
 */
#include "app/lobby/popui/popNotice.h"

#include "app/lobby/popui/TaskScreenParts.h"
#include "app/widgets/RichTextFormat.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {

const RegisterView<popNotice> registration(popNotice::kPath);

std::string lineOf(const Json& lines, std::size_t i) {
    // An entry that is not a string also counts as missing, so get() is not called on a wrong
    // type.
    if (!lines.is_array() || i >= lines.size() || !lines[i].is_string()) return {};
    return lines[i].get<std::string>();
}

}  // namespace

popNotice::popNotice(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
}

void popNotice::onCreate(const EventArgs& args) {
    eng::Node* frame = taskui::find(getResourceNode(), "bgFrame");
    auto* first = taskui::find<eng::Text>(frame, "t1");
    if (!frame || !first) return;
    const Json lines = args.json(0);
    const char* templates[2] = {"t1", "t3"};
    for (std::size_t i = 0; i < 2; ++i) {
        auto* t = taskui::find<eng::Text>(frame, templates[i]);
        if (!t) continue;
        t->setVisible(false);
        RichTextFormat::setFont(kFont);
        // Both labels take the colour of t1; the colour of t3 is not used.
        const eng::Color4B c = first->getTextColor();
        auto label = RichTextFormat::create(t->getFontSize(), kWrapWidth, 0.f, kLineHeight,
                                            kLineHeight, eng::Color3B{c.r, c.g, c.b});
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(t->getPosition());
        label->setData(lineOf(lines, i));
        frame->addChild(label);
        lines_[i] = label;
    }
}

// Counts from 1, so line(2) reads lines_[1]. Any other number gives null, as does a line whose
// template was not found.
RichTextFormat* popNotice::line(int n) const {
    return n == 1 || n == 2 ? lines_[n - 1].get() : nullptr;
}

void popNotice::onClickClose() {
    closeView();
}

}  // namespace fw
