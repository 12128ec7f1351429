// The sound table: the music and effects that screens play by id. A row's path may name
// several files separated by ","; one of them is picked each time.
#pragma once

#include <array>
#include <string_view>

namespace fw {

struct SoundRow {
    int id;
    std::string_view path;
    std::string_view desc;  // for the designers, never shown
    bool isLoop;
    int type;  // 1 music, 2 effect
};

namespace SoundTable {
inline constexpr int kMusic = 1;
inline constexpr int kEffect = 2;
// The row of an id, or nullptr.
const SoundRow* find(int id);
}  // namespace SoundTable

// The common effects preloaded once the login scene is on screen, in this order.
inline constexpr std::array<std::string_view, 8> kCommonEffects{
    "sound/Hardworking1.mp3", "sound/slot.mp3",          "sound/good.mp3",    "sound/great.mp3",
    "sound/amazing.mp3",      "sound/unbelieveable.mp3", "sound/perfect.mp3", "sound/fall.mp3"};

}  // namespace fw
