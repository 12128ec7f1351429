/*
 * Registers the poll with the current director and uses a shared token, owned by the registered
 * callbacks, to tell whether that registration still exists.
 */
#include "engine/net/IoPump.h"

#include "engine/scene/Director.h"

namespace eng {

IoPump::IoPump(std::function<void()> poll, std::function<void(PumpWaits&)> waits)
    : poll_(std::move(poll)), waits_(std::move(waits)) {}

IoPump::~IoPump() {
    leave();
}

void IoPump::ensure() {
    Director* current = Director::getInstance();
    // The token is tested as well as the pointer because a new director could occupy the old one's
    // address.
    if (!alive_.expired() && director_ == current) return;
    leave();
    auto token = std::make_shared<int>(0);
    alive_ = token;
    director_ = current;
    std::function<void(PumpWaits&)> waits;
    if (waits_) waits = [this, token](PumpWaits& w) { waits_(w); };
    pumpId_ = current->addPump([this, token] { poll_(); }, std::move(waits));
}

void IoPump::leave() {
    if (!alive_.expired() && director_) director_->removePump(pumpId_);
    alive_.reset();
    director_ = nullptr;
    pumpId_ = 0;
}

}  // namespace eng
