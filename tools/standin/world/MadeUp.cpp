#include "standin/world/MadeUp.h"

#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "standin/world/Accounts.h"

namespace standin::world::madeup {

namespace {

const std::vector<std::string>& names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        auto text = eng::FileUtils::getInstance().getStringFromFile(std::string(FW_PACKAGE_ROOT) +
                                                                    "/res/table/robotname.json");
        auto rows = eng::json::parse(text.value_or(""));
        if (rows && rows->is_array()) {
            for (const auto& row : *rows) {
                std::string n = eng::json::getString(row, "name");
                if (!n.empty()) out.push_back(std::move(n));
            }
        }
        if (out.empty()) out.push_back("农场主");
        return out;
    }();
    return list;
}

}  // namespace

std::string name(Random& random) {
    const auto& list = names();
    return list[static_cast<std::size_t>(
        random.between(0, static_cast<std::int64_t>(list.size()) - 1))];
}

std::uint64_t uid(Random& random) {
    return static_cast<std::uint64_t>(random.between(10001, accounts::kFirstUid - 1));
}

}  // namespace standin::world::madeup
