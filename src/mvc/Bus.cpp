/*
 * Hands a named event to the application's bus, or answers false when there is no application.
 */
#include "mvc/Bus.h"

#include "G.h"
#include "mvc/AppBase.h"

namespace fw::bus {

bool raise(const std::string& event, const Payload& payload) {
    return G::hasApp() && G::app().notifyByName(event, payload);
}

}  // namespace fw::bus
