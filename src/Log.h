// The client's logging calls: `log`, `print` and `log_error` take any number of items and
// write them on one line, separated by tabs. In an internal build every line starts with
// the caller's source file and line, as "file<line>".
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace fw {

namespace logdetail {

void setLinePrefix(bool on);
bool linePrefix();
// The "file<line>" item of a caller.
std::string sourceItem(const char* file, int line);
std::string number(double v);

template <class T>
void append(std::ostringstream& out, const T& item) {
    if constexpr (std::is_same_v<T, bool>) {
        out << (item ? "true" : "false");
    } else if constexpr (std::is_floating_point_v<T>) {
        out << number(static_cast<double>(item));
    } else if constexpr (std::is_same_v<T, eng::Json>) {
        out << (item.is_string() ? item.template get<std::string>() : item.dump());
    } else {
        out << item;
    }
}

// The first item of a line; it also carries where the call came from.
struct First {
    // The compiler fills in the caller's file and line (both gcc and clang know these).
    template <class T>
    First(const T& item,  // NOLINT: converts implicitly on purpose
          const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE())
        : file(callerFile), line(callerLine) {
        std::ostringstream out;
        append(out, item);
        text = out.str();
    }
    std::string text;
    const char* file;
    int line;
};

template <class... T>
std::string join(const First& first, const T&... rest) {
    std::ostringstream out;
    if (linePrefix()) out << sourceItem(first.file, first.line) << '\t';
    out << first.text;
    ((out << '\t', append(out, rest)), ...);
    return out.str();
}

}  // namespace logdetail

// Turns the internal build's line prefix on or off (the entry does this at its first step).
inline void setInternalLinePrefix(bool on) {
    logdetail::setLinePrefix(on);
}

template <class... T>
void log(logdetail::First first, const T&... rest) {
    eng::logInfo(logdetail::join(first, rest...));
}

template <class... T>
void print(logdetail::First first, const T&... rest) {
    eng::logInfo(logdetail::join(first, rest...));
}

template <class... T>
void log_error(logdetail::First first, const T&... rest) {
    eng::logError(logdetail::join(first, rest...));
}

}  // namespace fw
