/*
 * Builds the device description once per process and afterwards hands out a reference to that same
 * record. The first call gathers the frame size, the platform name and the native bridge's device
 * info, then settles `imei` through the DeviceSave record, so a stored identifier outlasts a
 * changed one.
 */
#include "app/data/Device.h"

#include <cctype>

#include "G.h"
#include "Log.h"
#include "app/data/DeviceSave.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Director.h"

namespace fw::Device {

namespace {

std::string withoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s) {
        // isspace() is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(c);
    }
    return out;
}

DeviceRecord make() {
    DeviceRecord d;
    eng::Size frame = eng::Director::getInstance()->getFrameSize();
    d.resolution = std::to_string(static_cast<int>(frame.width)) + "x" +
                   std::to_string(static_cast<int>(frame.height));
    d.OS = eng::platform::name();
    eng::DeviceInfo info = eng::NativeBridge::get().deviceInfo();
    d.name = info.name;
    d.model = info.model;
    d.OSVersion = info.osVersion;
    d.network = info.network;
    d.carrier = info.carrier;
    d.language = info.language;

    DeviceSave& save = DeviceSave::instance();
    eng::Json& record = save.get();
    // A missing or non-string entry takes the current identifier and is written at once. A stored
    // string is kept even when it differs; the difference is only logged.
    if (!record.contains("imei") || !record["imei"].is_string()) {
        record["imei"] = info.identifier;
        save.save();
    }
    std::string stored = record["imei"].get<std::string>();
    if (stored != info.identifier) {
        print("stack traceback:\n\t[C++]: in Device");
        print("=========imei发生变化==================");
    }
    d.imei = withoutBlanks(stored);
    return d;
}

}  // namespace

DeviceRecord& get() {
    auto& slot = G::process().device;
    if (!slot) slot = std::make_unique<DeviceRecord>(make());
    return *slot;
}

int networkNumber(const std::string& type) {
    if (type == "WIFI") return 1;
    if (type == "2G") return 2;
    if (type == "3G") return 3;
    if (type == "4G") return 4;
    return 0;
}

}  // namespace fw::Device
