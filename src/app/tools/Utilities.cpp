/*
 * Collects small helpers for number texts, JSON files, interpolation and pixel shaders. Bad input
 * mostly comes back as an empty optional, a null pointer or a fallback value; createPixelShader
 * also passes its failure text to error, which throws at debug level 2 and above. The one thing
 * kept between calls here is the text of the common vertex shader.
 */
#include "app/tools/Utilities.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "G.h"
#include "app/widgets/SoundMng.h"
#include "config/DisplayConfig.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Program.h"

namespace fw::tools {

std::optional<int> playPressButtonSound() {
    if (!G::hasFrame()) return std::nullopt;
    return G::SoundMng().playEffect("sound/click.mp3");
}

eng::Json copyTab(const eng::Json* record) {
    // A missing record and a JSON null both become an empty object, so the caller can look up keys
    // in either case.
    if (!record || record->is_null()) return eng::Json::object();
    return *record;
}

// An empty text passes, as no character fails the test; a sign or a decimal point does not.
bool isPureNumber(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string ConvertDec2X(double value, int base, bool upper) {
    // Base 10 goes out before any rounding, so fractions and negative values are left to
    // plainNumber.
    if (base == 10) return plainNumber(value);
    double n = round46(value);
    // Written as a negation so that NaN gives "0" too, like zero and negative values.
    if (!(n >= 1) || base < 2 || base > 36) return "0";
    const char* digits =
        upper ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    while (n >= 1) {
        double q = std::floor(n / base);
        auto d = static_cast<std::size_t>(n - q * base);
        // Digits come out lowest first, hence the insertion at the front: 26 in base 16 gives "a"
        // with 1 left over, then "1", making "1a".
        out.insert(out.begin(), digits[d]);
        n = q;
    }
    return out;
}

std::optional<double> ConvertStr2Dec(std::string_view text, int base) {
    if (base < 2 || base > 36) return std::nullopt;
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    for (char c : text) {
        // Any other character gets 99, above every permitted base, so a plus sign or a point makes
        // the text unreadable. In base 16, "-1a" runs 1, then 1 * 16 + 10 = 26, and returns -26.
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : std::isalpha(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : 99;
        if (d >= base) return std::nullopt;
        value = value * base + d;
    }
    return negative ? -value : value;
}

void error(const std::string& message) {
    // Below debug level 2 this returns quietly, so code after a call must still cope with the
    // failure.
    if (DisplayConfig::DEBUG >= 2) throw std::runtime_error(message);
}

std::shared_ptr<eng::Program> createPixelShader(const std::string& path) {
    std::string failure;
    auto program = buildPixelShader(path, failure);
    if (!program) error(failure);
    return program;
}

std::shared_ptr<eng::Program> buildPixelShader(const std::string& path, std::string& failure) {
    auto& files = eng::FileUtils::getInstance();
    // The common vertex program is read once and kept for the run (once it has been found).
    static std::string vertex;
    if (vertex.empty()) {
        vertex = files.getStringFromFile("shaders/commonvs.glsl").value_or(std::string{});
    }
    if (vertex.empty()) {
        failure = "无效顶点着色器";
        return nullptr;
    }
    std::string pixel = files.getStringFromFile(path).value_or(std::string{});
    if (pixel.empty()) {
        failure = "无效像素着色器：" + path;
        return nullptr;
    }
    auto program = eng::Program::createWithSource(path, vertex, pixel);
    if (!program) {
        failure = "着色器编译失败：" + path;
        return nullptr;
    }
    // Only a program that compiled is cached, under its pixel shader's path. The cache is not
    // consulted beforehand, so each call builds the program again.
    eng::ProgramCache::getInstance().addProgram(program, path);
    return program;
}

double lerp(double x, double y, double s) {
    // `s` is not clamped: from 2 to 10, 0.25 gives 4 and 1.5 gives 14.
    return s * (y - x) + x;
}

ColorF lerpColor(const ColorF& a, const ColorF& b, double s) {
    ColorF c{lerp(a.r, b.r, s), lerp(a.g, b.g, s), lerp(a.b, b.b, s), std::nullopt};
    // Alpha is blended only when both colours have one; otherwise the result has none.
    if (a.a && b.a) c.a = lerp(*a.a, *b.a, s);
    return c;
}

bool write_file(const eng::Json& value, const std::string& path, unsigned mode) {
    return eng::FileUtils::getInstance().writeStringToFile(eng::json::dump(value), path, mode);
}

std::optional<eng::Json> read_file(const std::string& path) {
    eng::logInfo("read_file: " + path);
    auto text = eng::FileUtils::getInstance().getStringFromFile(path);
    // A missing file and an empty one look the same to the caller.
    if (!text || text->empty()) return std::nullopt;
    return eng::json::parse(*text);
}

std::string splitScoreToStr(double n, std::string_view separator) {
    // Halves go upward, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
    double whole = std::isfinite(n) ? std::floor(n + 0.5) : 0;
    std::string text = fmt::format("{:.0f}", whole);
    std::size_t start = text.front() == '-' ? 1 : 0;
    std::string out = text.substr(0, start);
    std::string digits = text.substr(start);
    // The first group takes the one to three digits left over: 1234567 has 7 digits, so "1" leads,
    // followed by "234" and "567". The sign was split off earlier so that it does not count as a
    // digit.
    std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += separator;
        out += digits.substr(i, 3);
    }
    return out;
}

std::string splitScoreToStr(std::string_view n, std::string_view separator) {
    return splitScoreToStr(toNumber(n).value_or(0), separator);
}

double makeProgress(double x, double y, std::optional<double> r) {
    // Zero of zero counts as no progress, where the division would give NaN.
    if (x == 0 && y == 0) return 0;
    if (!r) return x / y;
    return round46(x / y * *r) / *r;
}

}  // namespace fw::tools
