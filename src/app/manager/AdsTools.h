// The advert operations of the tools library. (Least form until the ad manager is built:
// the desktop has no adverts to close.)
#pragma once

namespace fw::tools {

// Closes the half-screen native advert.
inline void closeAds() {}
// Closes the banner advert.
inline void closeBannerAds() {}
// The install channel number: 1 on every platform but Android.
inline int getCSJChannel() { return 1; }

}  // namespace fw::tools
