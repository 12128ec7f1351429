// The long-task card: the first goal of the long-task chain not yet claimed, its progress
// and reward, with a go-to control that leads to where the goal is met or, once met, the
// claim. The card closes itself when every goal has been claimed.
#pragma once

#include "mvc/ViewBase.h"

namespace fw {

struct LongTask;

class TaskLong : public ViewBase {
  public:
    static constexpr const char* kPath = "app.lobby.popui.TaskLong";
    static constexpr const char* kLayout = "popup/renwu/longTask.csb";
    static constexpr const char* kOrderView = "app.lobby.popui.OrderView";
    static constexpr const char* kStoveView = "app.lobby.popui.StoveView";

    TaskLong(std::string name, std::string path);
    void onCreate(const EventArgs& args) override;
    // A card with nothing to show closes as soon as it is on screen.
    void onEnterTransitionFinish() override;

    // Draws the current goal; closes the card when there is none.
    void initData();
    void receive();
    void goFinsh();
    void closeUI();

    // The task line of a goal: "1." with the kind's verb, the name, the count and "次".
    static std::string taskLine(const LongTask& task);

  private:
    const LongTask* current_ = nullptr;
    bool closing_ = false;
};

}  // namespace fw
