// The updater: the start-up road from the start image to the login scene. (Least form:
// hands over to the game at once.)
#pragma once

namespace fw::LaunchUpdater {

// Starts the road. Called once by the entry, and again by a restart of the game.
void run();
// Rebuilds the application frame and opens the login scene.
void launchGame();

}  // namespace fw::LaunchUpdater
