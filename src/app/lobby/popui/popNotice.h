// The two-line notice: two texts in the rich-text markup in a box with a close control,
// opened by the lobby on "openOtherNotice" (a facility raised a level, among others).
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

class RichTextFormat;

class popNotice : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.popNotice";
    static constexpr const char* kLayout = "popup/popBox/notice.csb";
    static constexpr const char* kFont = "fonts/ziti.ttf";
    static constexpr float kWrapWidth = 500;
    static constexpr float kLineHeight = 40;

    popNotice(std::string name, std::string path);
    // Argument: the list of lines (anything else counts as none; a missing line is empty).
    void onCreate(const EventArgs& args) override;
    void onClickClose();

    // The label of line 1 or 2, once made.
    RichTextFormat* line(int n) const;

  private:
    std::shared_ptr<RichTextFormat> lines_[2];
};

}  // namespace fw
