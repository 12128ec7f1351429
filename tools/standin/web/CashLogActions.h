// The stand-in web service's withdrawal log ("getmycashlog"): the payments it made for the
// player, by the log's type.
#pragma once

#include <memory>

namespace standin::web {

class WebService;
struct WebWorld;

void addCashLogActions(WebService& service, std::shared_ptr<WebWorld> world);

}  // namespace standin::web
