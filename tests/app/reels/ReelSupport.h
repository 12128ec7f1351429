// Helpers of the reel tests: the failures reported to the global error handler.
#pragma once

#include <string>
#include <vector>

#include "engine/base/ErrorTrap.h"

namespace reeltest {

// Collects the messages reported while it lives.
class ErrorCapture {
  public:
    ErrorCapture() {
        eng::setErrorHandler([this](const std::string& m) {
            messages.push_back(m);
            return m;
        });
    }
    ~ErrorCapture() { eng::setErrorHandler({}); }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Whether a message begins with the text.
    bool saw(const std::string& text) const {
        for (const auto& m : messages)
            if (m.rfind(text, 0) == 0) return true;
        return false;
    }

    std::vector<std::string> messages;
};

}  // namespace reeltest
