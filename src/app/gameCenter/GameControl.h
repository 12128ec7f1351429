// The farm clock: every frame it reads the server time and turns what passed into ticks of
// whole seconds (the fractions carry over), each applied to the pond, the pen and every
// plot, with the ripeness events and the redraws of the farm view.
#pragma once

namespace fw {

class GameView;

class GameControl {
  public:
    static constexpr const char* kScheduleKey = "GameControl.timeCD";

    explicit GameControl(GameView& view);

    void restartTimer();
    void closeTimer();
    bool running() const { return running_; }
    // One frame: the frame time is ignored, the server time decides.
    void timeCD();
    // One tick of `seconds` whole seconds.
    void updateAnimalCD(double seconds);

    double normalCD = 0;
    double serverTime = 0;

  private:
    GameView& view_;
    bool running_ = false;
};

}  // namespace fw
