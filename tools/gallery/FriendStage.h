// The friends of the stage's player, for the friend screens: friends, players asking to be
// friends, visits to the player's farm over two days and messages left there; and props in
// the bag to give.
#pragma once

namespace gallery {

class Stage;

// Once per player: later calls change nothing.
void giveFriends(Stage& stage);

}  // namespace gallery
