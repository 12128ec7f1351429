// The install channel and the device identifiers as the advertising code reads them, and
// the Android SDK calls that go with the channel.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw::tools {

// 100 plus the channel code of the Android activity (a code that is no number counts as
// 0); 100 at once on the desktop and iOS. 102 Pangle, 103 Kuaishou, 104 Tencent GDT.
void readChannelID(std::function<void(int channel)> callback);
// Android: readies the advertising SDKs for a client type; nothing elsewhere.
void initAds(int clientType);
// Android: the Kuaishou SDK's conversion event; nothing elsewhere.
void ksAcceptPut(int eventType);

// The device identifiers, each "" when missing:
//  - desktop: the device's stored identifier alone;
//  - Android: IMEI, Android id, OAID, user agent, device name, system version, MAC
//    address, system user agent (asked once per process and kept);
//  - iOS: user agent, advertising identifier, device platform (once all three answered).
void readDeviceInfo(std::function<void(const std::vector<std::string>& ids)> callback);

}  // namespace fw::tools
