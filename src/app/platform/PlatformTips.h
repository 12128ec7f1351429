// Platform notices: the iOS crop reminder and the splash advert on return. (Least form
// until the platform bridge is built.)
#pragma once

namespace fw {

namespace PlatformTips {
// Schedules the local "crops are ripe" notification (iOS only).
inline void popIosNotify() {}
}  // namespace PlatformTips

namespace tools {
// The first call of a run only arms it; later calls show the splash advert.
void startSplash();
}  // namespace tools

}  // namespace fw
