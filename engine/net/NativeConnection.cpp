/*
 * Passes connection events to the listener through guarded and tells from the interface list
 * whether a network is up. A callback left empty is skipped.
 */
#include "engine/net/NativeConnection.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/base/ErrorTrap.h"

namespace eng {

void NativeConnection::emitConnected(int code) {
    if (listener_.onConnected) guarded("socket connected", [&] { listener_.onConnected(code); });
}

void NativeConnection::emitReceived(ReceivedMessage& message) {
    if (listener_.onReceived) guarded("socket received", [&] { listener_.onReceived(message); });
}

void NativeConnection::emitClosed(int code) {
    if (listener_.onClosed) guarded("socket closed", [&] { listener_.onClosed(code); });
}

bool NativeConnection::isInternet() {
    ifaddrs* list = nullptr;
    // A failed query counts as no network.
    if (::getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // Entries may carry a null ifa_addr and are then passed over; the loop ends at the first
        // interface that qualifies.
        up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(list);
    return up;
}

}  // namespace eng
