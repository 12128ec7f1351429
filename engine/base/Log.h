// The engine's log: one line at a time, with a level, to standard error through the
// logging library, and to any sinks a test or the in-app log adds.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Trace, Debug, Info, Warn, Error, Off };

namespace logging {

void write(LogLevel level, std::string_view line);
void setLevel(LogLevel level);
LogLevel level();
// "trace", "debug", "info", "warn", "error", "off"; false for any other name.
bool parseLevel(std::string_view name, LogLevel& out);

using Sink = std::function<void(LogLevel, std::string_view)>;
// Adds a sink that sees every line at or above the level; returns its id.
int addSink(Sink sink);
void removeSink(int id);

// Collects the lines written while it lives (for tests).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;

  private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace logging

inline void logInfo(std::string_view line) {
    logging::write(LogLevel::Info, line);
}
inline void logWarn(std::string_view line) {
    logging::write(LogLevel::Warn, line);
}
inline void logError(std::string_view line) {
    logging::write(LogLevel::Error, line);
}
inline void logDebug(std::string_view line) {
    logging::write(LogLevel::Debug, line);
}

}  // namespace eng
