// A popup of the farm screens: a view that may be given a close callback, which its close
// handler calls once the view has started to close. The callback hears true when the
// player left to do something else (went planting), nothing otherwise.
#pragma once

#include <functional>
#include <optional>

#include "mvc/ViewBase.h"

namespace fw {

class FarmPopup : public ViewBase {
  public:
    using CloseCallback = std::function<void(std::optional<bool> leftToAct)>;

    FarmPopup(std::string name, std::string path);

    void setClickCloseCallFunc(CloseCallback callback) { closeCallback_ = std::move(callback); }
    // Closes the view, then calls the close callback (once) with the value.
    void closeWith(std::optional<bool> leftToAct = std::nullopt);

    // Shows the view in the lobby's popup layer (the lobby hears "popupUI").
    static void popup(const ViewPtr& view);

  private:
    CloseCallback closeCallback_;
};

}  // namespace fw
