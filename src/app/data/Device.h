// The device's description, gathered once on first use: screen resolution, platform,
// model, network, carrier, language and the identifier `imei` that the login, the web
// requests and the player record use as the device's identity. The identifier is the
// first one ever stored in ".DeviceSave"; the login may replace it for the run.
#pragma once

#include <string>

namespace fw {

struct DeviceRecord {
    // The frame size in pixels, "750x1334".
    std::string resolution;
    // "android", "ios" or "windows".
    std::string OS;
    std::string name;
    std::string model;
    std::string OSVersion;
    std::string network;
    std::string carrier;
    std::string imei;
    std::string language;
};

namespace Device {

// The record, made on first use.
DeviceRecord& get();

// The number of a network type name: "WIFI" 1, "2G" 2, "3G" 3, "4G" 4, anything else 0.
int networkNumber(const std::string& type);

}  // namespace Device
}  // namespace fw
