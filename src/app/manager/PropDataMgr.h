// The farm props the player holds: the name and picture of each known prop (water under
// 9999), and the counts of the bag. The bag is the server's (it fills it when a mail is
// claimed): it is read at login, and claimed and sent gifts change the local counts as the
// server changes its own.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Json.h"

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

    // Reads the bag from the server (person.bag) into the counts; `done` runs on the answer,
    // whatever it is. A failed read leaves the counts as they were.
    void readData(std::function<void()> done);
    // The bag's records ({item_id, count}; water as mail names it, 10) as the counts.
    void setBag(const eng::Json& records);

    void reset() { counts_.clear(); }

  private:
    std::map<int, double> counts_;
};

}  // namespace fw
