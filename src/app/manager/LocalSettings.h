// The local settings file ".LocalSettings". (Least form until the settings are built: the
// sound switches and volumes, held in memory.)
#pragma once

#include <memory>
#include <optional>

namespace fw {

class LocalSettings {
  public:
    static std::unique_ptr<LocalSettings> create() { return std::make_unique<LocalSettings>(); }

    // Switches read as on while unset; volumes are percent and read as 100 while unset.
    bool getMusicEnabled() const { return mcEnabled_.value_or(true); }
    void setMusicEnabled(bool on) { set(mcEnabled_, on); }
    bool getEffectEnabled() const { return efEnabled_.value_or(true); }
    void setEffectEnabled(bool on) { set(efEnabled_, on); }
    bool getSystemSwitchEnabled() const { return systemSwitchEnabled_.value_or(true); }
    void setSystemSwitchEnabled(bool on) { set(systemSwitchEnabled_, on); }
    int getMusicVolume() const { return musicVolume_.value_or(100); }
    void setMusicVolume(int percent) { set(musicVolume_, percent); }
    int getEffectsVolume() const { return effectsVolume_.value_or(100); }
    void setEffectsVolume(int percent) { set(effectsVolume_, percent); }

    // Whether a setter changed something since the last save.
    bool isChanged() const { return changed_; }

  private:
    template <class T>
    void set(std::optional<T>& slot, T value) {
        if (slot == value) return;
        slot = value;
        changed_ = true;
    }

    std::optional<bool> mcEnabled_;
    std::optional<bool> efEnabled_;
    std::optional<bool> systemSwitchEnabled_;
    std::optional<int> musicVolume_;
    std::optional<int> effectsVolume_;
    bool changed_ = false;
};

}  // namespace fw
