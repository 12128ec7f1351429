// The host's device-information module: what the device says about itself.
#pragma once

#include <string>

namespace eng {

struct DeviceInfo {
    std::string name;
    std::string model;
    std::string osVersion;
    // "WIFI", "2G", "3G", "4G" or anything else the platform reports.
    std::string network;
    std::string carrier;
    // The platform's device identifier (may be empty).
    std::string identifier;
    // The device's language code, e.g. "zh_CN".
    std::string language;
};

// What this machine reports when it is the desktop host.
DeviceInfo desktopDeviceInfo();

}  // namespace eng
