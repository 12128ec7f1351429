// The socket client's device-identity step, run before every connection from the closed
// state, and its device-token confirmation after every login reply. On Android and the
// desktop the step sends the device-risk report with the signed-in player's union id; on
// iOS the device-id report. It succeeds when the login's account file already holds the
// device's id (or, off production, always: the id is the device identifier), or when the
// web service's answer carries one; the login's `mac` then becomes the device-risk id
// (`AliYunDeviceId`) or the iOS device id (`ShuZi_CDID`).
#pragma once

#include "app/network/NetClient.h"

namespace fw::DeviceIdentity {

// The step of a client (whose login record gives the union id).
NetClient::DeviceIdentityStep identityStep(const NetClient& client);
NetClient::DeviceTokenStep tokenStep();
// Installs both steps on the client.
void install(NetClient& client);

}  // namespace fw::DeviceIdentity
