// The updater: the start-up road from the start image to the login scene (see Updater).
#pragma once

namespace fw {
class Updater;
}

namespace fw::LaunchUpdater {

// Starts the road with a fresh updater. Called once by the entry, and again by a restart
// of the game.
void run();
// Rebuilds the application frame and opens the login scene; what lives as long as the
// process (NetConfig and the remote settings, LocalData, the device identity) is kept.
void launchGame();
// The updater of the latest pass of the road, or nullptr before the first.
Updater* current();

}  // namespace fw::LaunchUpdater
