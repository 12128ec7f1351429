/*
 * Sends each line that passes the current level to a coloured stderr logger and then to the
 * registered sinks. The level, the sinks and the logger live in one State, made on first use.
 * Capture builds on this: it registers a sink that collects lines for as long as the object lives.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>

namespace eng::logging {
namespace {

struct State {
    LogLevel level = LogLevel::Info;
    int nextId = 1;
    std::map<int, Sink> sinks;
    std::shared_ptr<spdlog::logger> out;

    State() {
        // The _st logger takes no lock, and neither do the functions here, so calls must not
        // overlap between threads.
        out = spdlog::stderr_color_st("fernwhistle");
        out->set_pattern("%H:%M:%S.%e %^%L%$ %v");
        // The logger itself lets every level through, which leaves State::level as the one
        // threshold.
        out->set_level(spdlog::level::trace);
    }
};

State& state() {
    static State s;
    return s;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return spdlog::level::trace;
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warn:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

void write(LogLevel lvl, std::string_view line) {
    State& s = state();
    if (lvl < s.level || lvl == LogLevel::Off) return;
    // The line is passed as an argument, so braces in it are not read as placeholders.
    s.out->log(toSpd(lvl), "{}", line);
    // A sink may remove itself while it runs.
    auto sinks = s.sinks;
    // The walk is over the copy, so a sink removed by an earlier one still gets this line.
    for (auto& [id, sink] : sinks) sink(lvl, line);
}

void setLevel(LogLevel lvl) {
    state().level = lvl;
}
LogLevel level() {
    return state().level;
}

bool parseLevel(std::string_view name, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"trace", LogLevel::Trace}, {"debug", LogLevel::Debug}, {"info", LogLevel::Info},
        {"warn", LogLevel::Warn},   {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    // Names match exactly, in lower case; for an unknown one, out keeps its value.
    for (const auto& [n, l] : names) {
        if (n == name) {
            out = l;
            return true;
        }
    }
    return false;
}

int addSink(Sink sink) {
    State& s = state();
    // Ids count up and are not reused, so a late removeSink cannot hit a newer sink.
    int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    state().sinks.erase(id);
}

// The sink holds this object's address, so the object must not move while it is registered.
Capture::Capture()
    : id_(addSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); })) {}

Capture::~Capture() {
    removeSink(id_);
}

bool Capture::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

}  // namespace eng::logging
