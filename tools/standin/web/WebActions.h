// The stand-in web service's actions, one file per area, each with its add function:
// rankings (RankActions), mail, messages, luck and the advert counter (PlayerListActions),
// device reports (DeviceActions), withdrawals, cash coins, balances and dividends
// (CashActions), the manor (ManorActions), the share QR code, the conversion relays and
// WeChat's OAuth calls (ShareActions), real-name check and phone binding (AccountActions).
// tools/standin/README.md says how to add one.
#pragma once

namespace standin::web {

class WebService;

void addRankActions(WebService& service);
void addPlayerListActions(WebService& service);
void addDeviceActions(WebService& service);
void addCashActions(WebService& service);
void addManorActions(WebService& service);
void addShareActions(WebService& service);
void addAccountActions(WebService& service);

// Every family above.
void addDefaultActions(WebService& service);

// The path that serves the QR code pictures of "getqrcode" (of the address in `text`), and
// the path of the invitation addresses they carry.
inline constexpr const char* kQrImagePath = "/share/qrcode.png";
inline constexpr const char* kInvitePath = "/share/invite";
// The players' head pictures: the folder, then "<name>.png" (HeadImage.h).
inline constexpr const char* kHeadImagePath = "/head/";
// WeChat's OAuth calls, on the same host (the client's OAuth base is the service's host).
inline constexpr const char* kOauthPaths[] = {"/sns/oauth2/access_token",
                                              "/sns/oauth2/refresh_token", "/sns/userinfo"};

}  // namespace standin::web
