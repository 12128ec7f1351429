#include "app/lobby/popui/CongratulationsRedView.h"

#include "G.h"
#include "app/lobby/popui/CashPopupTools.h"
#include "app/tools/Formatting.h"
#include "app/widgets/SoundMng.h"
#include "engine/ui/Text.h"

namespace fw {

namespace {
const RegisterView<CongratulationsRedView> registration(CongratulationsRedView::kPath);
}

CongratulationsRedView::CongratulationsRedView(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall& c) { onBtnClose(c.sender); });
}

void CongratulationsRedView::onCreate(const EventArgs& args) {
    if (const auto* cb = args.get<std::function<void()>>(1)) callback_ = *cb;
    G::SoundMng().playEffect(kSound);
    eng::Node* ui = getResourceNode();
    cashpopup::runOwnTimeline(ui, kLayout);
    cashpopup::playThenLoop(ui);
    const eng::Json value = args.json(0);
    if (value.is_number()) {
        if (auto* label = dynamic_cast<eng::Text*>(ui->getChildByPath("Node_1.textRed")))
            label->setString(tools::plainNumber(value.get<double>()));
    }
}

void CongratulationsRedView::onEnterTransitionFinish() {
    // The layout's own timeline is the opening: the standard one would stop it on the
    // root, and the popup would stay at its first frame's size.
    cashpopup::putBackdrop(*this);
}

void CongratulationsRedView::onBtnClose(eng::Widget* sender) {
    auto keep = shared_from_this();
    if (auto cb = std::exchange(callback_, {})) cb();
    closeView(sender);
}

}  // namespace fw
