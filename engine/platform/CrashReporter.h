// The crash reporter of phones: it is handed a failure message and its traceback and
// answers nothing. The desktop has none; tests install a recording one.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace eng {

class CrashReporter {
  public:
    virtual ~CrashReporter() = default;
    virtual void reportScriptError(const std::string& message, const std::string& traceback) = 0;

    // The installed reporter, or nullptr.
    static CrashReporter* get();
    // Installs `r` (not owned); returns the previous one.
    static CrashReporter* set(CrashReporter* r);
};

class RecordingCrashReporter final : public CrashReporter {
  public:
    void reportScriptError(const std::string& message, const std::string& traceback) override {
        reports.emplace_back(message, traceback);
    }
    std::vector<std::pair<std::string, std::string>> reports;
};

}  // namespace eng
