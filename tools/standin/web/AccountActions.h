// The stand-in web service's account actions: the real-name check and the phone binding by
// a text-message code (the stand-in's code for every number is kStandinCode).
#pragma once

namespace standin::web {

class WebService;

inline constexpr const char* kStandinCode = "123456";

void addAccountActions(WebService& service);

}  // namespace standin::web
