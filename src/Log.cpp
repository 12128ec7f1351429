/*
 * Builds the text pieces of a log line: the caller's file item, wanted only while a shared flag is
 * on, and numbers in plain decimal form.
 */
#include "Log.h"

#include <fmt/format.h>

#include <cmath>

namespace fw::logdetail {

namespace {
bool prefixOn = false;
}  // namespace

void setLinePrefix(bool on) {
    prefixOn = on;
}
bool linePrefix() {
    return prefixOn;
}

std::string sourceItem(const char* path, int line) {
    std::string_view file = path ? path : "";
    if (auto slash = file.rfind('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    return fmt::format("{}<{}>", file, line);
}

std::string number(double v) {
    // Whole values print without a fraction; others keep 14 significant digits, so 0.1 + 0.2 reads
    // 0.3.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        return fmt::format("{}", static_cast<long long>(v));
    }
    return fmt::format("{:.14g}", v);
}

}  // namespace fw::logdetail
