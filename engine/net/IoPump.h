// Joins a poll function to the frame loop of the current director, so that socket work
// is done at the start of every frame, without waiting and without threads, and between
// frames as soon as what `waits` names is ready. A director made later (a new test, a
// restarted host) is joined on the next ensure().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace eng {

class Director;
class PumpWaits;

class IoPump {
  public:
    explicit IoPump(std::function<void()> poll, std::function<void(PumpWaits&)> waits = {});
    ~IoPump();
    IoPump(const IoPump&) = delete;
    IoPump& operator=(const IoPump&) = delete;

    // Adds the poll to the current director's pumps unless it runs there already.
    void ensure();
    // Takes the poll out of the frame loop.
    void leave();

  private:
    std::function<void()> poll_;
    std::function<void(PumpWaits&)> waits_;
    Director* director_ = nullptr;
    std::uint64_t pumpId_ = 0;
    // Held by the pump while the director keeps it: expired once the director is gone.
    std::weak_ptr<int> alive_;
};

}  // namespace eng
