/*
 * Registers a static help view whose one handler plays the press sound and closes it; onCreate is
 * empty because no data is filled in.
 */
#include "app/lobby/popui/FruitsBookExplainLayer.h"

#include "app/tools/Utilities.h"

namespace fw {

namespace {
const RegisterView<FruitsBookExplainLayer> registration(FruitsBookExplainLayer::kPath);
}

FruitsBookExplainLayer::FruitsBookExplainLayer(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {
    RESOURCE_FILENAME = kLayout;
    handle("onBtnClose", [this](const HandlerCall&) {
        tools::playPressButtonSound();
        closeView();
    });
}

}  // namespace fw
