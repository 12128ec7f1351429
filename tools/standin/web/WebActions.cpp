/*
 * Runs each family's add function on the service passed in, so that one call registers them all.
 */
#include "standin/web/WebActions.h"

namespace standin::web {

void addDefaultActions(WebService& service) {
    addRankActions(service);
    addPlayerListActions(service);
    addDeviceActions(service);
    addCashActions(service);
    addManorActions(service);
    addShareActions(service);
    addAccountActions(service);
}

}  // namespace standin::web
