/*
 * Sets no text of its own: creation only turns off the scroll bar of ScrollView_1, skipped when
 * the layout has no such part, and the one handler closes the view.
 */
#include "app/lobby/popui/popLiuyanNotice.h"

#include "app/lobby/popui/PersonalParts.h"
#include "engine/ui/ScrollView.h"

namespace fw {

namespace {

const RegisterView<popLiuyanNotice> registration(popLiuyanNotice::kPath);

}  // namespace

popLiuyanNotice::popLiuyanNotice(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onClickClose", [this](const HandlerCall&) { onClickClose(); });
}

void popLiuyanNotice::onCreate(const EventArgs& /*args*/) {
    if (auto* text = personal::partAs<eng::ScrollView>(*this, "ScrollView_1")) {
        text->setScrollBarEnabled(false);
    }
}

void popLiuyanNotice::onClickClose() {
    closeView();
}

}  // namespace fw
