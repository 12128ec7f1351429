// The stand-in web service's actions: rankings, mail, messages, luck value, the advert
// counter, the device-risk and device-identification reports, cash coins and withdrawals,
// dividends, the share QR code and the conversion relays' reports. Further actions are
// added with WebService::addAction by whoever needs them.
#pragma once

#include <memory>

namespace standin::web {

class WebService;
struct WebWorld;

// The default contents of the world: three boards of sample rows, cash options.
void seedWorld(WebWorld& world);
void addDefaultActions(WebService& service, std::shared_ptr<WebWorld> world);

// The action that serves the QR code image of "getqrcode".
inline constexpr const char* kQrImagePath = "/share/qrcode.png";

}  // namespace standin::web
