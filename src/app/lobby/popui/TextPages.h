// The two read-only text pages, the user agreement and the privacy policy: a scrolling
// list of titled sections, each paragraph a row as high as its wrapped lines. Both are
// built from a text table of their own in the same way; only the layout and text differ.
#pragma once

#include <string>
#include <vector>

#include "mvc/ViewBase.h"

namespace fw {

// One section of a text table; an empty title gives no title row.
struct TextSection {
    std::string title;
    std::vector<std::string> contents;
};
using TextTable = std::vector<TextSection>;

class TextPageLayer : public ViewBase {
  public:
    TextPageLayer(std::string name, std::string path, std::string layout, const TextTable& text);
    void onCreate(const EventArgs& args) override;
    // The open animation of kind 1.
    void onEnterTransitionFinish() override;
    // The click sound, then the close animation.
    void onBtnClose();
    void initView();

  private:
    const TextTable& text_;
};

class UserAgreementLayer : public TextPageLayer {
  public:
    static constexpr const char* kPath = "app.lobby.popui.UserAgreementLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/UserAgreementLayer.csb";
    UserAgreementLayer(std::string name, std::string path);
    static const TextTable& table();
};

class PrivacyExplainLayer : public TextPageLayer {
  public:
    static constexpr const char* kPath = "app.lobby.popui.PrivacyExplainLayer";
    static constexpr const char* kLayout = "popup/gerenzhongxin/PrivacyExplainLayer.csb";
    PrivacyExplainLayer(std::string name, std::string path);
    static const TextTable& table();
};

}  // namespace fw
