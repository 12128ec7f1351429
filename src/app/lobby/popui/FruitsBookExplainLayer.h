// The fruits book's help page: the help text of its layout in a scroll view, and a close
// button. Opened by the book's help button, without arguments.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class FruitsBookExplainLayer : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.FruitsBookExplainLayer";
    static constexpr const char* kLayout = "popup/tujian/FruitsBookExplainLayer.csb";

    FruitsBookExplainLayer(std::string name, std::string path);
    void onCreate(const EventArgs&) override {}
};

}  // namespace fw
