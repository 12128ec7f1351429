/*
 * Closes a popup before reporting how it ended, and passes views on to the lobby.
 */
#include "app/lobby/popui/FarmPopup.h"

#include "G.h"
#include "app/manager/PopupRequestEvents.h"
#include "mvc/AppBase.h"

namespace fw {

FarmPopup::FarmPopup(std::string name, std::string path)
    : ViewBase(std::move(name), std::move(path)) {}

void FarmPopup::closeWith(std::optional<bool> leftToAct) {
    closeView();
    // Emptied before it runs, so a repeated close finds no callback to call.
    if (auto callback = std::exchange(closeCallback_, {})) callback(leftToAct);
}

void FarmPopup::popup(const ViewPtr& view) {
    if (view && G::hasApp()) G::app().notify(kPopupUI, view);
}

}  // namespace fw
