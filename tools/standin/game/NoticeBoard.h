// The system notices the stand-in game server pushes: each notice posted here reaches every
// logged-in session once, within a second of the engine's clock after its login (or after
// the post). Notice times are in the game's frame: server seconds plus 8 hours, like the
// base record's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Json.h"

namespace standin::game {

class GameServer;

class NoticeBoard {
  public:
    static constexpr double kTimeZone = 8 * 3600;

    explicit NoticeBoard(GameServer& server);
    ~NoticeBoard();
    NoticeBoard(const NoticeBoard&) = delete;
    NoticeBoard& operator=(const NoticeBoard&) = delete;

    // Adds or replaces the notice `id`; `msg` fits in 199 bytes.
    void post(std::uint64_t id, double startGameTime, double endGameTime, std::string msg);
    // The game-frame time now.
    static double gameNow();
    // Pushes what each logged-in session has not had yet.
    void pushNow();

  private:
    struct State;
    void schedule();

    GameServer& server_;
    std::shared_ptr<State> state_;
};

}  // namespace standin::game
