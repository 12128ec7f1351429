// The farm props the player holds: the name and picture of each known prop (water under
// 9999), and the local counts that claimed gifts and sent gifts change.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace fw {

class PropDataMgr {
  public:
    static constexpr const char* kName = "PropDataMgr";
    static constexpr int kWater = 9999;

    struct PropConfig {
        int id = 0;
        std::string name;
        std::string imagePath;
    };

    // The prop's record, or nothing for a prop the game does not know.
    static std::optional<PropConfig> getPropConfigById(int id);

    double count(int id) const;
    // Adds (1), takes away (2, never below 0) or sets (3) a count.
    void change(int id, double value, int updateType);

    void reset() { counts_.clear(); }

  private:
    std::map<int, double> counts_;
};

}  // namespace fw
