// Platform notices: the iOS crop reminder and the splash advert on return. (Least form
// until the platform bridge is built.)
#pragma once

namespace fw {

namespace PlatformTips {
// Schedules the local "crops are ripe" notification (iOS only).
inline void popIosNotify() {}
// The native overlay notice over a coming rewarded video (Android and iOS; nothing
// elsewhere).
void showPlatformTips0();
}  // namespace PlatformTips

namespace tools {
// The first call of a run only arms it; later calls show the splash advert.
void startSplash();
// How many splash adverts were shown this run.
int splashShownCount();
// Forgets the run's splash state (a new run of the process, in tests).
void resetSplashForTests();
}  // namespace tools

}  // namespace fw
