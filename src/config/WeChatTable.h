// The WeChat application identifier and secret of each install channel, 1 to 10. Both
// are settings of the build: the identifiers have built-in values, the secrets have none
// (a release build keeps them on its server) and come only from the client settings file
// under "wechatApps": a list of {"appId", "appSecret"} in channel order. A secret is never
// written to a log.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/base/Json.h"

namespace fw {

class WeChatTable {
  public:
    static constexpr int kChannels = 10;

    struct Row {
        std::string appId;
        std::string appSecret;
    };

    WeChatTable();

    // The row of an install channel; channels without a row use row 1.
    const Row& row(std::optional<int> channel) const;

    // Takes "wechatApps" from a client settings file; says what is wrong, or nothing.
    std::optional<std::string> applySettingsFile(const eng::Json& file);

  private:
    std::array<Row, kChannels> rows_;
};

}  // namespace fw
