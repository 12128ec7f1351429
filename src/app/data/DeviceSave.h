// The device settings file ".DeviceSave" in the writable directory: one JSON object of
// device-level settings whose lasting duty is to remember the first device identifier
// seen on this installation. Loaded once on first use; keys it does not know are kept and
// written back unchanged.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw {

class DeviceSave {
  public:
    static constexpr const char* kFileName = ".DeviceSave";

    // The one instance, loaded on first use.
    static DeviceSave& instance();

    // The settings record itself: callers change it in place and then call save().
    eng::Json& get() { return record_; }
    // Writes the whole record (atomically); a file that cannot be written is left as it was.
    void save();

    // ---- audio states of downloadable voice packs
    void initCurAudioState();
    eng::Json& getAllAudioState();
    void setCurAudioState(const std::string& language, const std::optional<eng::Json>& state,
                          const std::optional<std::string>& md5);
    bool isAlreadyAudioDowning() const;
    // The stored value, or false when there is none.
    eng::Json getCurAudioMD5(const std::string& language) const;
    eng::Json getCurAudioState(const std::string& language) const;

    // Loads the file (what instance() does the first time).
    DeviceSave();

  private:
    std::string path() const;
    eng::Json member(const std::string& language, const char* key) const;

    eng::Json record_;
};

}  // namespace fw
