// The newcomer screen: one page per stage reached, of six tasks each. The current stage
// shows its tasks with their progress, its red envelope and its withdrawal, which opens on
// the server day after the stage was completed; earlier stages show as completed. Finish
// buttons lead to where a task is done.
#pragma once

#include "engine/base/Json.h"
#include "mvc/ViewBase.h"

namespace eng {
class PageView;
class Widget;
}  // namespace eng

namespace fw {

class NewcomerView : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.NewcomerView";
    static constexpr const char* kLayout = "popup/xinrenyouli/xinrenyouli.csb";
    static constexpr const char* kFruitsBook = "app.lobby.popui.FruitsBookLayer";
    static constexpr const char* kSuperPicking = "app.lobby.popui.SuperPickingLayer";
    static constexpr int kSlots = 6;
    static constexpr int kTopDepth = 999;

    NewcomerView(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    void onEnterTransitionFinish() override;

    // A progress record: the first builds the pages, later ones rebuild them.
    void onInfo(const eng::Json& record);
    void onClickClose();
    void onBtnShareFriend();
    // The finish button of a task row (from 1).
    void onFinish(int row);

    eng::PageView* pages() const { return pageView_; }
    bool isClosing() const { return closing_; }

  private:
    void request();
    void buildCurrent(eng::Widget& page, int stage);
    void buildEarlier(eng::Widget& page, int stage, int shownStages);
    void fillRows(eng::Widget& page, int stage, bool completed);
    void bindPageControls(eng::Widget& page, int stage);
    void openInto(eng::Node* parent, const char* path, int depth);

    eng::Json record_;
    bool built_ = false;
    bool closing_ = false;
    eng::PageView* pageView_ = nullptr;
    eng::NodePtr pageTemplate_;
    eng::NodePtr rowTemplate_;
};

}  // namespace fw
