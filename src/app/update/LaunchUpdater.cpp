#include "app/update/LaunchUpdater.h"

#include <memory>

#include "app/update/Updater.h"
#include "engine/host/Host.h"

namespace fw::LaunchUpdater {

namespace {

// The updater of the latest pass. A finished one stays until the next pass replaces it,
// so that it is never destroyed inside one of its own callbacks.
// Never destroyed: an updater outlives no director or frame at the process's exit.
std::shared_ptr<Updater>& slot() {
    static auto* updater = new std::shared_ptr<Updater>();
    return *updater;
}

}  // namespace

void run() {
    slot().reset();
    slot() = std::make_shared<Updater>();
    // While the road runs, the host's screen-size callback is the updater's.
    if (auto* host = eng::Host::getInstance()) host->setApplication(slot().get());
    slot()->run();
}

void launchGame() {
    if (!slot()) slot() = std::make_shared<Updater>();
    slot()->launchGame();
}

Updater* current() {
    return slot().get();
}

}  // namespace fw::LaunchUpdater
