// The one socket client. (Least form: what the frame calls until the client is built.)
#pragma once

#include <optional>

namespace fw {

class NetClient {
public:
    // Forgets the login and closes the connection.
    void Close() {}
    // Returns the stop code held before the call and, when a code is given, sets it.
    int isStopServer(std::optional<int> code = std::nullopt) {
        int before = stopCode_;
        if (code) stopCode_ = *code;
        return before;
    }

private:
    int stopCode_ = 0;
};

}  // namespace fw
