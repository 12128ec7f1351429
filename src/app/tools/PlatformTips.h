// The native overlays and timed calls beside the game's own screens: the tips overlay the
// native side draws over a playing video advert (described by a JSON layout), the local
// reminder notifications, and the splash advert shown when the player comes back to the
// app after a while. All of them are fire-and-forget; on the desktop they do nothing.
// They reach the native bridge only, so the ad-play flow of the managers calls them as
// the screens do.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Json.h"

namespace fw {

namespace PlatformTips {

// The colours of the overlay, 32-bit numbers in the order alpha, red, green, blue.
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;
inline constexpr std::uint32_t kYellow = 0xFFFFD800;
inline constexpr double kDefaultNotifyDelay = 25;

// An amount of 10000 units to the yuan as the tips show it: rounded to a whole number, cut
// to the fen, two decimals (9999 reads "0.99").
std::string moneyText(double units);

// The overlay layouts handed to the native side.
eng::Json titleLayout();
eng::Json taskLayout(double money, double taskNum);

// The overlay before a rewarded video: its title only (the amount is not shown).
void showPlatformTips0(double money = 0);
// The title, then "距离" the amount "元" "提现" and "仅剩" the count "题".
void showPlatformTips1(double money, double taskNum);
// The overlay of showPlatformTips0; their arguments are not shown.
void showPlatformTips2(double money0, double money1);
void showPlatformTips3(const std::string& text);
void showPlatformTips4();

// Android only: a local notification of the balance and the questions left, after the
// notification delay.
void popNotify(double money, double taskNum);
// The notification's text, one paragraph of coloured spans.
std::string notifyHtml(double money, double taskNum);
// iOS only: the local "crops are ripe" notification, after the notification delay.
void popIosNotify();

}  // namespace PlatformTips

namespace tools {
// The splash advert on a return from the background. The first call of a run only arms it
// (the start-up showed one); later calls play it on the phones.
void startSplash();
// Whether the first call of the run was made.
bool normalForeground();
// Forgets the run's splash state (a new run of the process, in tests).
void resetSplashForTests();
}  // namespace tools

}  // namespace fw
