#include "app/update/LaunchUpdater.h"

#include "G.h"

namespace fw::LaunchUpdater {

void run() {
    launchGame();
}

void launchGame() {
    G::startFrame();
}

}  // namespace fw::LaunchUpdater
