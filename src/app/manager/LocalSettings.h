// The local settings file ".LocalSettings". (Least form until the settings are built.)
#pragma once

#include <memory>

namespace fw {

class LocalSettings {
public:
    static std::unique_ptr<LocalSettings> create() { return std::make_unique<LocalSettings>(); }
};

}  // namespace fw
