// The manor of the stage's player, for the screens that show it: apprentices (some with
// contribution to collect, every one with contribution collected today), a wallet with a
// balance, and a past manor withdrawal; then the manor data is loaded.
#pragma once

namespace gallery {

class Stage;

// Once per player: later calls only load the manor again.
void giveManor(Stage& stage);

}  // namespace gallery
